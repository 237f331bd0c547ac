#pragma once
// The per-pixel arithmetic of the drawing modes on RGB 565 words. Every
// formula works on 16-bit words with wrapping adds, subtracts and products and
// logical shifts, because the look of the client depends on these exact bits;
// the packed fast paths reproduce them lane by lane.
#include <cstdint>

namespace pixel {

inline uint16_t Mul16(uint32_t a, uint32_t b) { return uint16_t(a * b); }
inline uint16_t Sat16(uint32_t v) { return v > 0xFFFF ? 0xFFFF : uint16_t(v); }
inline uint16_t SatSub16(uint32_t a, uint32_t b) { return a > b ? uint16_t(a - b) : 0; }

// BLIT_ADD: saturating adds of the word and of the word shifted so that green
// and blue sit at the top; carries out of the lower fields reach the upper ones.
inline uint16_t Add(uint16_t s, uint16_t d) {
  uint16_t r = Sat16(uint32_t(s) + d) & 0xF800;
  uint16_t g = (Sat16(uint32_t(uint16_t(s << 5)) + uint16_t(d << 5)) >> 5) & 0x07E0;
  uint16_t b = Sat16(uint32_t(uint16_t(s << 11)) + uint16_t(d << 11)) >> 11;
  return uint16_t(r | g | b);
}

// BLIT_SUB: destination minus source, clamped at zero per shifted word.
inline uint16_t Sub(uint16_t s, uint16_t d) {
  uint16_t r = SatSub16(d, s) & 0xF800;
  uint16_t g = (SatSub16(uint16_t(d << 5), uint16_t(s << 5)) >> 5) & 0x07E0;
  uint16_t b = SatSub16(uint16_t(d << 11), uint16_t(s << 11)) >> 11;
  return uint16_t(r | g | b);
}

// s + (d - s) * w / 32 per channel (w 0-32): BLIT_ALPHA with w = (256 - a) >> 3.
inline uint16_t Lerp32(uint16_t s, uint16_t d, uint16_t w) {
  uint16_t r = uint16_t(Mul16(uint16_t((d >> 5) - (s >> 5)), w) + s) & 0xF800;
  uint16_t g = uint16_t((Mul16(uint16_t((d & 0x07E0) - (s & 0x07E0)), w) >> 5) + (s & 0x07E0)) & 0x07E0;
  uint16_t b = uint16_t((Mul16(uint16_t((d & 0x001F) - (s & 0x001F)), w) >> 5) + (s & 0x001F)) & 0x001F;
  return uint16_t(r | g | b);
}

inline uint16_t BlitAlphaWeight(int32_t param) { return uint16_t(uint16_t(256 - uint16_t(param)) >> 3); }

// Premultiplied source over destination: d * (255 - a) / 256 per channel, plus s.
inline uint16_t Premultiplied(uint16_t s, uint16_t d, uint8_t a) {
  uint32_t v = 255u - a;
  uint16_t r = uint16_t(Mul16(d >> 11, v) << 3) & 0xF800;
  uint16_t g = uint16_t(Mul16((d >> 5) & 63, v) >> 3) & 0x07E0;
  uint16_t b = uint16_t(Mul16(d & 31, v) >> 8);
  return uint16_t((r | g | b) + s);
}

// FILL_ALPHA: the colour prescaled by w = opacity >> 3, the destination by 32 - w.
inline uint16_t ScaleByW(uint16_t c, uint16_t w) {
  uint16_t r = Mul16((c & 0xF800) >> 5, w) & 0xF800;
  uint16_t g = Mul16((c & 0x07E0) >> 5, w) & 0x07E0;
  uint16_t b = uint16_t(Mul16(c & 0x001F, w) >> 5);
  return uint16_t(r | g | b);
}
inline uint16_t FillAlpha(uint16_t d, uint16_t prescaled, uint16_t wd) {
  return Sat16(uint32_t(ScaleByW(d, wd)) + prescaled);
}

// The line blend: channels spread over a 32-bit word so that one product
// weights all three.
inline uint16_t LineBlend(uint16_t d, uint16_t s, uint32_t a5) {
  uint32_t dv = (d | uint32_t(d) << 16) & 0x07E0F81F;
  uint32_t sv = (s | uint32_t(s) << 16) & 0x07E0F81F;
  uint32_t r = (dv + (((sv - dv) * a5) >> 5)) & 0x07E0F81F;
  return uint16_t((r & 0xFFFF) | (r >> 16));
}

// 565 conversions.
inline uint16_t From888(uint32_t r, uint32_t g, uint32_t b) {
  return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}
inline uint16_t FromRgbWord(uint32_t v) {
  return uint16_t(((v >> 8) & 0xF800) | ((v >> 5) & 0x07E0) | ((v >> 3) & 0x001F));
}
inline uint8_t Red8(uint16_t p) { uint32_t f = p >> 11; return uint8_t(f << 3 | (f & 7)); }
inline uint8_t Green8(uint16_t p) { uint32_t f = (p >> 5) & 63; return uint8_t(f << 2 | (f & 3)); }
inline uint8_t Blue8(uint16_t p) { uint32_t f = p & 31; return uint8_t(f << 3 | (f & 7)); }

}  // namespace pixel
