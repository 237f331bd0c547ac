// Plain per-pixel kernels: the definition the packed versions are held to,
// and the row tails of those versions.
#include "canvas/RowKernelsScalar.h"

#include "canvas/PixelMath.h"
#include "interfaces/CanvasModes.h"

namespace scalar {

void Keyed(uint16_t* d, const uint16_t* s, int n) {
  for (int i = 0; i < n; ++i)
    if (s[i] != COLOUR_KEY) d[i] = s[i];
}

void Add(uint16_t* d, const uint16_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = pixel::Add(s[i], d[i]);
}

void Sub(uint16_t* d, const uint16_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = pixel::Sub(s[i], d[i]);
}

void Lerp(uint16_t* d, const uint16_t* s, int n, uint16_t w) {
  for (int i = 0; i < n; ++i) d[i] = pixel::Lerp32(s[i], d[i], w);
}

void KeyedLerp(uint16_t* d, const uint16_t* s, int n, uint16_t w) {
  for (int i = 0; i < n; ++i) d[i] = pixel::Lerp32(s[i], d[i], s[i] == COLOUR_KEY ? 32 : w);
}

void Premultiplied(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
  for (int g = 0; g < n; g += 4) {
    int m = n - g < 4 ? n - g : 4;
    bool allClear = true;
    bool allOpaque = true;
    for (int i = 0; i < m; ++i) {
      allClear = allClear && a[g + i] == 0;
      allOpaque = allOpaque && a[g + i] == 255;
    }
    if (allClear) continue;
    for (int i = 0; i < m; ++i)
      d[g + i] = allOpaque ? s[g + i] : pixel::Premultiplied(s[g + i], d[g + i], a[g + i]);
  }
}

void OpaqueLerp(uint16_t* d, const uint16_t* s, const uint8_t* a, int n, uint16_t w) {
  // The roles of source and destination are exchanged against BLIT_ALPHA.
  for (int i = 0; i < n; ++i)
    if (a[i] == 255) d[i] = pixel::Lerp32(d[i], s[i], w);
}

void Fill(uint16_t* d, int n, uint16_t colour) {
  for (int i = 0; i < n; ++i) d[i] = colour;
}

void FillAlpha(uint16_t* d, int n, uint16_t prescaled, uint16_t wd) {
  for (int i = 0; i < n; ++i) d[i] = pixel::FillAlpha(d[i], prescaled, wd);
}

}  // namespace scalar

const RowKernels& ScalarKernels() {
  static const RowKernels k{"scalar",          scalar::Keyed, scalar::Add,        scalar::Sub,
                            scalar::Lerp,      scalar::KeyedLerp, scalar::Premultiplied,
                            scalar::OpaqueLerp, scalar::Fill, scalar::FillAlpha};
  return k;
}
