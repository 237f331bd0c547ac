#pragma once
// A picture decoded from a PNG, JPEG or GIF file: what the client's image
// wrappers copy into canvas surfaces. Rows run top-down.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  int width = 0;
  int height = 0;
  // One 0x00RRGGBB word per pixel (blue in the low byte), width * height.
  std::vector<uint32_t> colour;
  // One straight (not premultiplied) opacity byte per pixel, width * height;
  // 255 everywhere for pictures without an alpha channel.
  std::vector<uint8_t> alpha;

  bool Empty() const { return width <= 0 || height <= 0 || colour.empty(); }
  uint32_t ColourAt(int x, int y) const { return colour[size_t(y) * size_t(width) + size_t(x)]; }
  uint8_t AlphaAt(int x, int y) const { return alpha[size_t(y) * size_t(width) + size_t(x)]; }
  void Clear() { *this = DecodedImage{}; }
};

// What a decoder accepts before it allocates anything: a picture wider or
// higher than maxSide, or with more than maxPixels pixels, is refused.
struct ImageLimits {
  int maxSide = 16384;
  int64_t maxPixels = int64_t(1) << 26;
};

// True when width x height is a size the decoders accept under limits.
inline bool ImageSizeAcceptable(int64_t width, int64_t height, const ImageLimits& limits) {
  return width > 0 && height > 0 && width <= limits.maxSide && height <= limits.maxSide &&
         width * height <= limits.maxPixels;
}
