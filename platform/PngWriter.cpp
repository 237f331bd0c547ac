/*
 * Converts between RGB565 pixels and PNG files through libpng's simplified API, with a packed
 * 8-bit RGB buffer in between. Widening and narrowing are exact inverses, so a written picture
 * reads back with the same pixel values.
 */
#include "platform/PngWriter.h"

#include <png.h>

#include <cstdio>

namespace {
// Repeats the top bits in the low ones so the full range is reached: 31 becomes 255, and 16
// becomes 128 + 4 = 132.
uint8_t Expand5(uint16_t v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Expand6(uint16_t v) { return uint8_t((v << 2) | (v >> 4)); }
}  // namespace

bool WritePngRgb565(const std::filesystem::path& path, const uint16_t* pixels, int width, int height,
                    int pitchBytes) {
  // The pitch is in bytes and may exceed the two bytes per pixel, so rows may be padded.
  if (!pixels || width <= 0 || height <= 0 || pitchBytes < width * 2) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    const uint16_t* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(pixels) +
                                                            size_t(y) * size_t(pitchBytes));
    uint8_t* out = &rgb[size_t(y) * size_t(width) * 3];
    for (int x = 0; x < width; ++x) {
      uint16_t p = row[x];
      out[3 * x] = Expand5(p >> 11);
      out[3 * x + 1] = Expand6((p >> 5) & 0x3F);
      out[3 * x + 2] = Expand5(p & 0x1F);
    }
  }
  return png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
}

// On failure pixels, width and height keep their old values, as they are written only after the
// whole file is decoded.
bool ReadPngRgb565(const std::filesystem::path& path, std::vector<uint16_t>& pixels, int* width, int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  // Refuse absurd sizes before allocating.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    // A started read holds libpng memory until it is finished or freed.
    png_image_free(&image);
    return false;
  }
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  pixels.resize(size_t(image.width) * image.height);
  // Dropping the low bits undoes the widening: 132 >> 3 is 16 again.
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint16_t(((rgb[3 * i] >> 3) << 11) | ((rgb[3 * i + 1] >> 2) << 5) | (rgb[3 * i + 2] >> 3));
  if (width) *width = int(image.width);
  if (height) *height = int(image.height);
  return true;
}
