#pragma once
// Canvas objects for the image tests, made through the client's image loader
// (the real libCanvas.so beside the tests) and released automatically.
#include <gtest/gtest.h>

#include <memory>

#include "client/widgets/CanvasLoader.h"

struct ReleaseObject {
  template <class T>
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <class T>
using Owned = std::unique_ptr<T, ReleaseObject>;

inline Owned<ISurface> NewSurface(int w, int h) {
  ISurface* s = nullptr;
  EXPECT_EQ(CanvasLoader::ForImages().CreateSurface(&s), 1);
  if (s) {
    EXPECT_EQ(s->Create(w, h), 1);
  }
  return Owned<ISurface>(s);
}

inline Owned<IAlphaSurface> NewAlphaSurface(int w, int h) {
  IAlphaSurface* s = nullptr;
  EXPECT_EQ(CanvasLoader::ForImages().CreateAlphaSurface(&s), 1);
  if (s) {
    EXPECT_EQ(s->Create(w, h), 1);
  }
  return Owned<IAlphaSurface>(s);
}

inline Owned<ICanvas> NewCanvas(ISurface* target) {
  ICanvas* c = nullptr;
  EXPECT_EQ(CanvasLoader::ForImages().CreateCanvas(&c), 1);
  if (c) c->SetTarget(target);
  return Owned<ICanvas>(c);
}
