#pragma once
// A real canvas of the drawing library over an 800 x 600 surface, as the
// play window has it.
#include <gtest/gtest.h>

#include "client/widgets/CanvasLoader.h"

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

// A solid w x h alpha surface of one colour, fully opaque.
inline IAlphaSurface* SolidPicture(int w, int h, uint16_t colour) {
  IAlphaSurface* s = nullptr;
  if (!CanvasLoader::ForImages().CreateAlphaSurface(&s)) return nullptr;
  s->Create(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      s->GetRow(y)[x] = colour;
      s->GetAlphaRow(y)[x] = 255;
    }
  }
  return s;
}
