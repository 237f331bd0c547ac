#pragma once
// Small pictures the widget tests make themselves, through the same library
// binding the client's pictures come from.
#include <initializer_list>

#include "client/widgets/CanvasLoader.h"

struct SurfaceDeleter {
  void operator()(ISurface* s) const {
    if (s) s->Release();
  }
};
using OwnedSurface = std::unique_ptr<ISurface, SurfaceDeleter>;

// A strip of equal frames side by side, each filled with its colour.
inline OwnedSurface MakeStrip(int frameWidth, int height, std::initializer_list<uint16_t> colours) {
  ISurface* s = nullptr;
  if (!CanvasLoader::ForImages().CreateSurface(&s)) return nullptr;
  s->Create(frameWidth * int(colours.size()), height);
  int k = 0;
  for (uint16_t c : colours) {
    RECT r{k * frameWidth, 0, (k + 1) * frameWidth, height};
    s->Fill(c, &r);
    ++k;
  }
  return OwnedSurface(s);
}
