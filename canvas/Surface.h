#pragma once
// A plain 16-bit surface: owns its descriptor and, unless it is a view or
// attached to a caller's buffer, its pixels.
#include "canvas/SurfaceCommon.h"

class Surface final : public SurfaceCommon<ISurface, SurfaceDesc> {
 public:
  Surface() = default;
  ~Surface() override;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  BOOL CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) override;
  BOOL Attach(int32_t w, int32_t h, void* buffer) override;
  BOOL Create(int32_t w, int32_t h) override;
  ISurface* NewView(int32_t x, int32_t y, int32_t w, int32_t h) override;
  BOOL LoadBmp(const void* file, size_t size) override;
  BOOL IsValid() override;
  void Release() override;
  BOOL Scroll(int32_t dx, int32_t dy) override;
  BOOL IsTransparentAt(POINT pt) override;
  ISurface* CutDiamondTile(int32_t x, int32_t y) override;

 private:
  // Frees an owned pixel buffer and makes sure there is a descriptor.
  SurfaceDesc& DropPixels();
  void DestroyDesc();
};

// Bytes per row of a surface w pixels wide: 2w rounded up to a multiple of 8.
inline int64_t SurfacePitch(int64_t w) { return (2 * w + 7) & ~int64_t(7); }
// The largest pixel plane a surface allocates; larger requests fail cleanly.
constexpr int64_t MAX_SURFACE_BYTES = int64_t(1) << 30;
