#include "platform/PngDecoder.h"

#include <png.h>

#include <cstring>
#include <new>

namespace {
// Deflate expands at most about 1032 times; a valid file therefore holds at
// least this many bytes per packed row byte. Checking it before allocating
// refuses a tiny file that claims a huge picture.
constexpr uint64_t kMaxDeflateRatio = 1100;

bool Fail(DecodedImage* out, std::string* error, const char* why) {
  out->Clear();
  if (error) *error = why;
  return false;
}
}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out, std::string* error,
               const ImageLimits& limits) {
  out->Clear();
  if (data == nullptr || size < 8 || png_sig_cmp(data, 0, 8) != 0) return Fail(out, error, "not a PNG file");

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    std::string why = image.message;
    png_image_free(&image);
    return Fail(out, error, why.empty() ? "damaged PNG header" : why.c_str());
  }
  const int64_t width = image.width;
  const int64_t height = image.height;
  if (!ImageSizeAcceptable(width, height, limits)) {
    png_image_free(&image);
    return Fail(out, error, "PNG size out of range");
  }
  // At least one bit per pixel of packed data, compressed at most kMaxDeflateRatio times.
  if (uint64_t(width) * uint64_t(height) / 8 > uint64_t(size) * kMaxDeflateRatio) {
    png_image_free(&image);
    return Fail(out, error, "PNG too short for its size");
  }

  image.format = PNG_FORMAT_RGBA;
  // 16-bit files hold sRGB-encoded values like 8-bit ones; without this flag
  // libpng would take them as linear light and brighten them.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  std::vector<uint8_t> rgba;
  try {
    rgba.resize(size_t(width) * size_t(height) * 4);
  } catch (const std::bad_alloc&) {
    png_image_free(&image);
    return Fail(out, error, "out of memory for PNG");
  }
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
    std::string why = image.message;
    png_image_free(&image);
    return Fail(out, error, why.empty() ? "damaged PNG data" : why.c_str());
  }
  png_image_free(&image);

  const size_t count = size_t(width) * size_t(height);
  try {
    out->colour.resize(count);
    out->alpha.resize(count);
  } catch (const std::bad_alloc&) {
    return Fail(out, error, "out of memory for PNG");
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = &rgba[i * 4];
    out->colour[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    out->alpha[i] = p[3];
  }
  out->width = int(width);
  out->height = int(height);
  return true;
}
