// TGA files of any content into an alpha surface: refused or read, never past the end.
#include <cstddef>

#include "FuzzSurfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IAlphaSurface* a = MakeObject<IAlphaSurface>(CLSID_AlphaSurface);
  if (a->LoadTga(data, size) == 1 && a->IsValid()) {
    volatile uint32_t sink = TouchPixels(a, a);
    (void)sink;
  }
  a->Release();
  return 0;
}
