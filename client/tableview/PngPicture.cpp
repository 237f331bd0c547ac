/*
 * Decodes PNG files with libpng's simplified API into 32-bit pixels, and converts such pictures to
 * 16-bit colour with a separate alpha plane. LoadPngPicture chains both steps; an unreadable file
 * passes through as an invalid image and comes out as null.
 */
#include "client/tableview/PngPicture.h"

#include <png.h>

#include <cstdint>
#include <vector>

#include "client/widgets/CanvasLoader.h"
#include "platform/Files.h"

RgbaImage LoadPngImage(const std::string& pathGbk) {
  RgbaImage out;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(pathGbk, bytes, 16u << 20) || bytes.empty()) return out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return out;
  // Pictures of the pack are small; anything huge is refused before allocating.
  if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
    // The begin call has allocated decoder state, which has to be freed when the read is not
    // finished.
    png_image_free(&image);
    return out;
  }
  image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  std::vector<uint32_t> pixels(size_t(image.width) * image.height);
  // A row stride of 0 means tightly packed rows, matching the vector of width * height words.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return out;
  }
  // Filled in only after a complete decode, so every earlier return hands back an empty image.
  out.width = int32_t(image.width);
  out.height = int32_t(image.height);
  out.pixels = std::move(pixels);
  return out;
}

IAlphaSurface* ToAlphaSurface(const RgbaImage& image) {
  if (!image.IsValid()) return nullptr;
  IAlphaSurface* s = nullptr;
  if (!CanvasLoader::ForImages().CreateAlphaSurface(&s) || !s) return nullptr;
  if (!s->Create(image.width, image.height)) {
    s->Release();
    return nullptr;
  }
  for (int32_t y = 0; y < image.height; ++y) {
    uint16_t* colour = s->GetRow(y);
    uint8_t* alpha = s->GetAlphaRow(y);
    for (int32_t x = 0; x < image.width; ++x) {
      const uint32_t p = image.At(x, y);
      const uint32_t a = p >> 24;
      // Colours are multiplied by alpha before they are reduced: 0x80FF8000 has a = 128 and gives
      // r = 128, g = 64, b = 0, stored as 0x8200.
      const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
      colour[x] = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      alpha[x] = uint8_t(a);
    }
  }
  return s;
}

IAlphaSurface* LoadPngPicture(const std::string& pathGbk) { return ToAlphaSurface(LoadPngImage(pathGbk)); }
