#pragma once
// A 16-bit surface with an opacity plane. Owns its descriptor, its pixels
// (unless a view or attached) and ownedAlpha.
#include "canvas/SurfaceCommon.h"

class AlphaSurface final : public SurfaceCommon<IAlphaSurface, AlphaSurfaceDesc> {
 public:
  AlphaSurface() = default;
  ~AlphaSurface() override;
  AlphaSurface(const AlphaSurface&) = delete;
  AlphaSurface& operator=(const AlphaSurface&) = delete;

  BOOL CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) override;
  BOOL Attach(int32_t w, int32_t h, void* buffer) override;
  BOOL Create(int32_t w, int32_t h) override;
  ISurface* NewView(int32_t x, int32_t y, int32_t w, int32_t h) override;
  BOOL LoadBmp(const void* file, size_t size) override;
  BOOL IsValid() override;
  void Release() override;
  BOOL Scroll(int32_t, int32_t) override { return 0; }
  BOOL IsTransparentAt(POINT pt) override;
  ISurface* CutDiamondTile(int32_t, int32_t) override { return nullptr; }

  BOOL LoadTga(const void* file, size_t size) override;
  BOOL SaveTga(const char* path) override;
  uint8_t* GetAlphaRow(int32_t y) override;
  BOOL FillAlpha(int32_t value) override;
  BOOL CompositeOver(IAlphaSurface* other) override;
  BOOL LoadBmpPair(const void* colour, size_t colourSize, const void* opacity, size_t opacitySize) override;
  BOOL BuildFromMask(ISurface* colour, int32_t cx, int32_t cy, ISurface* mask, int32_t mx, int32_t my, int32_t w,
                     int32_t h) override;

 private:
  // Frees the owned buffers and makes sure there is a descriptor.
  AlphaSurfaceDesc& DropBuffers();
  void DestroyDesc();
};
