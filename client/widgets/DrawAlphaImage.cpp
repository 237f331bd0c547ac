#include "client/widgets/DrawAlphaImage.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
struct Clipped {
  int32_t x, y, w, h, sx, sy;
};

// Clips (x, y, w, h) from (sx, sy) of the picture against the target's top
// and left edges and both right and bottom edges; false when nothing is left.
bool Clip(int32_t targetW, int32_t targetH, int32_t imageW, int32_t imageH, int32_t x, int32_t y, int32_t w,
          int32_t h, int32_t sx, int32_t sy, Clipped* out) {
  if (x >= targetW || y >= targetH) return false;
  // Widened: extreme arguments must clip, not overflow.
  int64_t X = x, Y = y, W = w, H = h, SX = sx, SY = sy;
  if (X < 0) {
    W += X;
    SX -= X;
    X = 0;
  }
  if (Y < 0) {
    H += Y;
    SY -= Y;
    Y = 0;
  }
  if (SX < 0 || SY < 0) return false;
  W = std::min({W, int64_t(imageW) - SX, int64_t(targetW) - X});
  H = std::min({H, int64_t(imageH) - SY, int64_t(targetH) - Y});
  if (W <= 0 || H <= 0) return false;
  *out = Clipped{int32_t(X), int32_t(Y), int32_t(W), int32_t(H), int32_t(SX), int32_t(SY)};
  return true;
}

// One pixel of the straight-alpha mix: the rounded blend that the four-pixel
// packed routine computes, field by field.
inline uint16_t BlendStraight(uint16_t s, uint16_t d, uint32_t a) {
  const uint32_t a6 = a >> 2;
  const uint32_t a5 = a6 >> 1;
  const uint32_t x = ((((s >> 5) & 0x3F) * a6 + ((d >> 5) & 0x3F) * (63 - a6)) << 4) + 0x200;
  const uint32_t green = ((x + (x >> 6)) >> 5) & 0x07E0;
  const uint32_t yr = (s >> 11) * a5 + (d >> 11) * (31 - a5) + 16;
  const uint32_t red = ((yr + (yr >> 5)) >> 5) << 11;
  const uint32_t zb = (s & 0x1F) * a5 + (d & 0x1F) * (31 - a5) + 16;
  const uint32_t blue = (zb + (zb >> 5)) >> 5;
  return uint16_t(red | green | blue);
}

#if defined(__SSE2__)
// Eight pixels of the same mix in 16-bit lanes. Every intermediate fits in
// 16 unsigned bits (green reaches at most 64016), so the lanes give the
// scalar routine's results exactly.
inline void BlendStraight8(uint16_t* dst, const uint16_t* src, const uint8_t* alpha) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i a = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alpha)), zero);
  const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
  const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
  const __m128i a6 = _mm_srli_epi16(a, 2);
  const __m128i a5 = _mm_srli_epi16(a, 3);
  const __m128i ia6 = _mm_sub_epi16(_mm_set1_epi16(63), a6);
  const __m128i ia5 = _mm_sub_epi16(_mm_set1_epi16(31), a5);
  const __m128i mask6 = _mm_set1_epi16(0x3F), mask5 = _mm_set1_epi16(0x1F);

  const __m128i gs = _mm_and_si128(_mm_srli_epi16(s, 5), mask6);
  const __m128i gd = _mm_and_si128(_mm_srli_epi16(d, 5), mask6);
  __m128i x = _mm_add_epi16(_mm_mullo_epi16(gs, a6), _mm_mullo_epi16(gd, ia6));
  x = _mm_add_epi16(_mm_slli_epi16(x, 4), _mm_set1_epi16(0x200));
  const __m128i green =
      _mm_and_si128(_mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 6)), 5), _mm_set1_epi16(0x07E0));

  const __m128i rs = _mm_srli_epi16(s, 11), rd = _mm_srli_epi16(d, 11);
  __m128i y = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(rs, a5), _mm_mullo_epi16(rd, ia5)), _mm_set1_epi16(16));
  const __m128i red = _mm_slli_epi16(_mm_srli_epi16(_mm_add_epi16(y, _mm_srli_epi16(y, 5)), 5), 11);

  const __m128i bs = _mm_and_si128(s, mask5), bd = _mm_and_si128(d, mask5);
  __m128i z = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(bs, a5), _mm_mullo_epi16(bd, ia5)), _mm_set1_epi16(16));
  const __m128i blue = _mm_srli_epi16(_mm_add_epi16(z, _mm_srli_epi16(z, 5)), 5);

  _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_or_si128(_mm_or_si128(red, green), blue));
}
#endif

void RowStraight(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int32_t w) {
  int32_t i = 0;
#if defined(__SSE2__)
  for (; i + 8 <= w; i += 8) {
    uint64_t group;
    std::memcpy(&group, alpha + i, 8);
    if (group == ~uint64_t(0)) {
      std::memcpy(dst + i, src + i, 16);
    } else if (group != 0) {
      BlendStraight8(dst + i, src + i, alpha + i);
    }
  }
#endif
  // Groups of four: fully opaque ones are copied, fully clear ones skipped,
  // which is where most pixels of the client's pictures fall.
  for (; i + 4 <= w; i += 4) {
    uint32_t group;
    std::memcpy(&group, alpha + i, 4);
    if (group == 0xFFFFFFFFu) {
      std::memcpy(dst + i, src + i, 8);
    } else if (group != 0) {
      for (int k = 0; k < 4; ++k) dst[i + k] = BlendStraight(src[i + k], dst[i + k], alpha[i + k]);
    }
  }
  for (; i < w; ++i) dst[i] = BlendStraight(src[i], dst[i], alpha[i]);
}

void RowConstant(uint16_t* dst, const uint16_t* src, const uint8_t* alpha, int32_t w, uint32_t param) {
  for (int32_t i = 0; i < w; ++i) {
    const uint32_t a = alpha[i];
    if (a == 0) continue;
    const int32_t k = int32_t(((param * a) >> 8) & 0xFF);
    const int32_t s = src[i], d = dst[i];
    auto mix = [k](int32_t fs, int32_t fd) { return ((fs - fd) * k + fd * 256) >> 8; };
    const int32_t r = mix(s >> 11, d >> 11);
    const int32_t g = mix((s >> 5) & 0x3F, (d >> 5) & 0x3F);
    const int32_t b = mix(s & 0x1F, d & 0x1F);
    dst[i] = uint16_t(r << 11 | g << 5 | b);
  }
}

// Steps 3 and 4: the clipped rectangle, row by row through the surfaces' own
// row pointers (so views with a wider pitch draw correctly too).
void Draw(ISurface* target, const Clipped& c, IAlphaSurface* image, int32_t mode) {
  const bool straight = (mode & 3) == 0;
  const uint32_t param = uint32_t(image->GetParam());
  for (int32_t r = 0; r < c.h; ++r) {
    uint16_t* dst = target->GetRow(c.y + r) + c.x;
    const uint16_t* src = image->GetRow(c.sy + r) + c.sx;
    const uint8_t* alpha = image->GetAlphaRow(c.sy + r) + c.sx;
    if (straight) {
      RowStraight(dst, src, alpha, c.w);
    } else {
      RowConstant(dst, src, alpha, c.w, param);
    }
  }
}

bool Usable(ISurface* s) { return s != nullptr && s->IsValid(); }
}  // namespace

int DrawAlphaImageRect(ICanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* image, int32_t sx,
                       int32_t sy, int32_t mode) {
  if (!Usable(canvas) || !Usable(image)) return 0;
  Clipped c;
  if (!Clip(canvas->GetWidth(), canvas->GetHeight(), image->GetWidth(), image->GetHeight(), x, y, w, h, sx, sy, &c))
    return 0;
  const RECT area{c.x, c.y, c.x + c.w, c.y + c.h};
  if (!canvas->IntersectsDirty(&area)) return 1;
  // The canvas's rows are its target's rows. Only the dirty parts are drawn,
  // as the canvas's own blits do: outside them the last frame's pixels stay,
  // and a translucent picture blended onto them again would darken them with
  // every frame (a halo over a ball that nothing repaints).
  const DirtyRectList* list = canvas->GetDirtyList();
  if (!list || list->allDirty) {
    Draw(canvas, c, image, mode);
    return 1;
  }
  // The list's rectangles never overlap, so no pixel is blended twice.
  for (int32_t i = list->head, guard = 0; i >= 0 && i < DIRTY_RECT_SLOTS && guard < DIRTY_RECT_SLOTS;
       i = list->next[i], ++guard) {
    const RECT& d = list->rects[i];
    const int32_t left = std::max(d.left, area.left), top = std::max(d.top, area.top);
    const int32_t right = std::min(d.right, area.right), bottom = std::min(d.bottom, area.bottom);
    if (left >= right || top >= bottom) continue;
    Draw(canvas, Clipped{left, top, right - left, bottom - top, c.sx + (left - c.x), c.sy + (top - c.y)}, image, mode);
  }
  return 1;
}

int DrawAlphaImage(ICanvas* canvas, int32_t x, int32_t y, IAlphaSurface* image, int32_t mode) {
  if (!Usable(image)) return 0;
  return DrawAlphaImageRect(canvas, x, y, image->GetWidth(), image->GetHeight(), image, 0, 0, mode);
}

int DrawAlphaImageRectTo(ISurface* target, int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* image,
                         int32_t sx, int32_t sy, int32_t mode) {
  if (!Usable(target) || !Usable(image)) return 0;
  Clipped c;
  if (!Clip(target->GetWidth(), target->GetHeight(), image->GetWidth(), image->GetHeight(), x, y, w, h, sx, sy, &c))
    return 0;
  Draw(target, c, image, mode);
  return 1;
}

int DrawAlphaImageTo(ISurface* target, int32_t x, int32_t y, IAlphaSurface* image, int32_t mode) {
  if (!Usable(image)) return 0;
  return DrawAlphaImageRectTo(target, x, y, image->GetWidth(), image->GetHeight(), image, 0, 0, mode);
}
