/*
 * Objects come from DllGetClassObject and go straight into smart pointers that call Release, so
 * tests free nothing by hand. A sized surface is made empty, given its size by Create, and only
 * then filled through GetRow. At reads pixels back through the same row pointers and checks no
 * bounds.
 */
#pragma once
// Shared helpers of the canvas tests: objects from the class factory with
// automatic release, and direct pixel access.
#include <cstdint>
#include <memory>
#include <vector>

#include "interfaces/CanvasIds.h"
#include "interfaces/ICanvas.h"
#include "interfaces/IGlyphFont.h"

extern "C" HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid, void** out);

struct Releaser {
  template <class T>
  void operator()(T* p) const {
    if (p) p->Release();
  }
};
template <class T>
using Owned = std::unique_ptr<T, Releaser>;

template <class T>
Owned<T> Make(const GUID& clsid) {
  // The class id also serves as interface id, and the result is cast unchecked, so T must match
  // clsid.
  void* out = nullptr;
  DllGetClassObject(&clsid, &clsid, &out);
  return Owned<T>(static_cast<T*>(out));
}
inline Owned<ISurface> MakeSurface() { return Make<ISurface>(CLSID_Surface); }
inline Owned<IAlphaSurface> MakeAlphaSurface() { return Make<IAlphaSurface>(CLSID_AlphaSurface); }
inline Owned<ICanvas> MakeCanvas() { return Make<ICanvas>(CLSID_Canvas); }

inline Owned<ISurface> MakeSurface(int w, int h, uint16_t fill) {
  auto s = MakeSurface();
  s->Create(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s->GetRow(y)[x] = fill;
  return s;
}

inline uint16_t At(ISurface* s, int x, int y) { return s->GetRow(y)[x]; }

// Channels are not masked: r and b must stay within 0 to 31 and g within 0 to 63, or they spill
// into their neighbours.
inline uint16_t Rgb565(int r, int g, int b) { return uint16_t(r << 11 | g << 5 | b); }
