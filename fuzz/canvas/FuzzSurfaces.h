#pragma once
// Objects from the canvas library's factory for the fuzz targets, and a walk
// over every pixel so that a surface claiming more than it holds is caught.
#include <cstdint>

#include "interfaces/CanvasIds.h"
#include "interfaces/IAlphaSurface.h"

extern "C" HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid, void** out);

template <class T>
T* MakeObject(const GUID& clsid) {
  void* out = nullptr;
  DllGetClassObject(&clsid, &clsid, &out);
  return static_cast<T*>(out);
}

inline uint32_t TouchPixels(ISurface* s, IAlphaSurface* alpha) {
  uint32_t sum = 0;
  for (int32_t y = 0; y < s->GetHeight(); ++y) {
    const uint16_t* row = s->GetRow(y);
    const uint8_t* a = alpha ? alpha->GetAlphaRow(y) : nullptr;
    for (int32_t x = 0; x < s->GetWidth(); ++x) sum += row[x] + (a ? a[x] : 0u);
  }
  return sum;
}
