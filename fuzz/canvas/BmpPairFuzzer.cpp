// A colour BMP and an opacity BMP: the first two bytes of the input say how
// long the colour file is, the rest is the opacity file.
#include <cstddef>

#include "FuzzSurfaces.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t colourSize = size_t(data[0] | data[1] << 8);
  data += 2;
  size -= 2;
  if (colourSize > size) colourSize = size;
  IAlphaSurface* a = MakeObject<IAlphaSurface>(CLSID_AlphaSurface);
  if (a->LoadBmpPair(data, colourSize, data + colourSize, size - colourSize) == 1) {
    volatile uint32_t sink = TouchPixels(a, a);
    (void)sink;
  }
  a->Release();
  return 0;
}
