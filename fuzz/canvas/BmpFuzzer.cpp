// BMP files of any content into a surface: refused or read, never past the end.
#include <cstddef>

#include "FuzzSurfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ISurface* s = MakeObject<ISurface>(CLSID_Surface);
  if (s->LoadBmp(data, size) == 1) {
    volatile uint32_t sink = TouchPixels(s, nullptr);
    (void)sink;
  }
  s->Release();
  return 0;
}
