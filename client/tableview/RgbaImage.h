#pragma once
// A 32-bit picture with straight alpha, as the image loader gives it: one
// 0xAARRGGBB word per pixel, rows top-down without padding.
#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbaImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;

  bool IsValid() const {
    return width > 0 && height > 0 && pixels.size() == size_t(width) * size_t(height);
  }
  uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};
