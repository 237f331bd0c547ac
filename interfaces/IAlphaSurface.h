#pragma once
// A surface with one opacity byte per pixel; its colour is premultiplied when
// the library's own loaders made it. Usable wherever an ISurface is expected.
#include "interfaces/ISurface.h"

struct IAlphaSurface : ISurface {
  // Reads a TGA file image of size bytes.
  virtual BOOL LoadTga(const void* file, size_t size) = 0;
  virtual BOOL SaveTga(const char* path) = 0;
  // The alpha bytes of row y (no range check).
  virtual uint8_t* GetAlphaRow(int32_t y) = 0;
  virtual BOOL FillAlpha(int32_t value) = 0;
  // Blends other over this surface and unites the two opacity planes.
  virtual BOOL CompositeOver(IAlphaSurface* other) = 0;
  // A colour BMP and an 8-bit opacity BMP of the same size.
  virtual BOOL LoadBmpPair(const void* colour, size_t colourSize, const void* opacity,
                           size_t opacitySize) = 0;
  // Opacity from the green field of mask (0-252), colour from colour.
  virtual BOOL BuildFromMask(ISurface* colour, int32_t cx, int32_t cy, ISurface* mask, int32_t mx,
                             int32_t my, int32_t w, int32_t h) = 0;

 protected:
  ~IAlphaSurface() = default;
};
