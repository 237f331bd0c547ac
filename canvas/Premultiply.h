#pragma once
// Premultiplying colour by an opacity a of 1-254, as the alpha loaders store
// it: each field is scaled down and then kept at or below a.
#include <algorithm>
#include <cstdint>

namespace pixel {

inline uint16_t Premultiply565(uint16_t p, uint32_t a) {
  uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  r = std::min(r - r * (256 - a) / 256, a);
  g = std::min(g - g * (255 - a) / 256, a);
  b = std::min(b - b * (255 - a) / 256, a);
  return uint16_t(r << 11 | g << 5 | b);
}

inline uint32_t Premultiply8(uint32_t c, uint32_t a) { return std::min(c - (256 - a) * c / 256, a); }

}  // namespace pixel
