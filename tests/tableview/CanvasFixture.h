#pragma once
// A real canvas of the drawing library over an 800 x 600 surface, as the
// play window has it.
#include <gtest/gtest.h>

#include "client/widgets/CanvasLoader.h"
#include "client/widgets/XAlphaBitmap.h"

struct TestCanvas {
  ISurface* surface = nullptr;
  ICanvas* canvas = nullptr;

  TestCanvas(int w = 800, int h = 600) {
    CanvasLoader& loader = CanvasLoader::ForImages();
    if (!loader.CreateSurface(&surface) || !loader.CreateCanvas(&canvas)) return;
    surface->Create(w, h);
    surface->Fill(0, nullptr);
    canvas->SetTarget(surface);
  }
  ~TestCanvas() {
    if (canvas) canvas->Release();
    if (surface) surface->Release();
  }
  bool Ok() const { return canvas && surface; }
  uint16_t Pixel(int x, int y) { return surface->GetRow(y)[x]; }
};

// Makes picture a solid w x h picture of one colour, fully opaque.
inline void MakeSolid(XAlphaBitmap& picture, int w, int h, uint16_t colour) {
  picture.Reset();
  ASSERT_TRUE(picture.Create(w, h));
  IAlphaSurface* s = picture.GetSurface();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s->GetRow(y)[x] = colour;
      s->GetAlphaRow(y)[x] = 255;
    }
  }
}
