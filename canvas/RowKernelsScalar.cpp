// Plain per-pixel kernels: the definition the packed versions are held to,
// and the row tails of those versions.
#include "canvas/RowKernelsScalar.h"

#include "canvas/PixelMath.h"
#include "interfaces/CanvasModes.h"

namespace scalar {

// Source pixels equal to COLOUR_KEY leave the destination word untouched; nothing is written for
// them.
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
  // Key pixels are not skipped as in Keyed: they take the same blend with weight 32 in place of w,
  // so the loop writes a destination word for each pixel.
  for (int i = 0; i < n; ++i) d[i] = pixel::Lerp32(s[i], d[i], s[i] == COLOUR_KEY ? 32 : w);
}

// Alpha is judged in groups of four counted from the start of the row, not pixel by pixel. A tail
// handed over by a packed version must therefore start at a multiple of four to see the same
// groups.
void Premultiplied(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
  for (int g = 0; g < n; g += 4) {
    // The last group may be short: with n = 6 the groups start at 0 and 4 and m is 4, then 2.
    int m = n - g < 4 ? n - g : 4;
    bool allClear = true;
    bool allOpaque = true;
    for (int i = 0; i < m; ++i) {
      allClear = allClear && a[g + i] == 0;
      allOpaque = allOpaque && a[g + i] == 255;
    }
    // A group with no coverage keeps its destination, whatever colour the source holds there.
    if (allClear) continue;
    // Only a group that is 255 throughout is copied. In a mixed group even the pixels with alpha 0
    // or 255 go through the blend.
    for (int i = 0; i < m; ++i)
      d[g + i] = allOpaque ? s[g + i] : pixel::Premultiplied(s[g + i], d[g + i], a[g + i]);
  }
}

// Alpha acts as a mask here, not as a weight: 255 blends by w, while 254 already leaves the
// destination alone.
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

namespace {

// Each row of a block through a row kernel.
template <class Row>
void Rows(const Block& b, Row row) {
  // Strides are added to typed pointers, so dStride and sStride count 16-bit pixels and aStride
  // counts bytes.
  for (int y = 0; y < b.h; ++y) row(b.d + y * b.dStride, b.s + y * b.sStride, b.a + y * b.aStride, b.w);
}

void KeyedBlock(const Block& b) {
  Rows(b, [](uint16_t* d, const uint16_t* s, const uint8_t*, int n) { scalar::Keyed(d, s, n); });
}
void AddBlock(const Block& b) {
  Rows(b, [](uint16_t* d, const uint16_t* s, const uint8_t*, int n) { scalar::Add(d, s, n); });
}
void SubBlock(const Block& b) {
  Rows(b, [](uint16_t* d, const uint16_t* s, const uint8_t*, int n) { scalar::Sub(d, s, n); });
}
void LerpBlock(const Block& b, uint16_t w) {
  Rows(b, [w](uint16_t* d, const uint16_t* s, const uint8_t*, int n) { scalar::Lerp(d, s, n, w); });
}
void KeyedLerpBlock(const Block& b, uint16_t w) {
  Rows(b, [w](uint16_t* d, const uint16_t* s, const uint8_t*, int n) { scalar::KeyedLerp(d, s, n, w); });
}
void PremultipliedBlock(const Block& b) {
  Rows(b, [](uint16_t* d, const uint16_t* s, const uint8_t* a, int n) { scalar::Premultiplied(d, s, a, n); });
}
void OpaqueLerpBlock(const Block& b, uint16_t w) {
  Rows(b, [w](uint16_t* d, const uint16_t* s, const uint8_t* a, int n) { scalar::OpaqueLerp(d, s, a, n, w); });
}
void FillBlock(const Block& b, uint16_t c) {
  for (int y = 0; y < b.h; ++y) scalar::Fill(b.d + y * b.dStride, b.w, c);
}
void FillAlphaBlock(const Block& b, uint16_t prescaled, uint16_t wd) {
  for (int y = 0; y < b.h; ++y) scalar::FillAlpha(b.d + y * b.dStride, b.w, prescaled, wd);
}

}  // namespace

const RowKernels& ScalarKernels() {
  // The entries are positional and several share one signature, so a swapped pair such as AddBlock
  // and SubBlock would still compile. The table is built on the first call and lives until the
  // program ends.
  static const RowKernels k{"scalar",  KeyedBlock,         AddBlock,        SubBlock, LerpBlock,
                            KeyedLerpBlock, PremultipliedBlock, OpaqueLerpBlock, FillBlock, FillAlphaBlock};
  return k;
}
