/*
 * Owns a cairo image surface and converts between its premultiplied pixels and straight colours.
 * Pixel access flushes pending drawing first, and writes have to be followed by marking the
 * surface dirty, which Set does itself and users of Row do through Touched.
 */
#include "tools/assetgen/Picture.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

Picture::Picture(int width, int height)
    : width_(width), height_(height), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
  if (width <= 0 || height <= 0 || cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a picture surface");
}

// The source keeps its size but loses its surface, so it may only be destroyed or assigned to; the
// destructor checks for null for this reason.
Picture::Picture(Picture&& other) noexcept
    : width_(other.width_), height_(other.height_), surface_(std::exchange(other.surface_, nullptr)) {}

// Swapping leaves the old surface with other, whose destructor releases it.
Picture& Picture::operator=(Picture&& other) noexcept {
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  std::swap(surface_, other.surface_);
  return *this;
}

Picture::~Picture() {
  if (surface_ != nullptr) cairo_surface_destroy(surface_);
}

Rgba Picture::At(int x, int y) const {
  cairo_surface_flush(surface_);
  const uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
  const uint32_t a = p >> 24;
  if (a == 0) return {0, 0, 0, 0};
  // Divides alpha out again with rounding: a stored 64 at alpha 128 gives (16320 + 64) / 128 =
  // 128. The cap covers a stored colour larger than its alpha.
  auto un = [a](uint32_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return {un((p >> 16) & 255), un((p >> 8) & 255), un(p & 255), uint8_t(a)};
}

void Picture::Set(int x, int y, Rgba c) {
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  auto pre = [&c](uint32_t v) { return (v * c.a + 127) / 255; };
  reinterpret_cast<uint32_t*>(data + y * stride)[x] =
      uint32_t(c.a) << 24 | pre(c.r) << 16 | pre(c.g) << 8 | pre(c.b);
  cairo_surface_mark_dirty(surface_);
}

// The stride is in bytes, so it is added before the cast to pixels.
uint32_t* Picture::Row(int y) const {
  cairo_surface_flush(surface_);
  uint8_t* data = cairo_image_surface_get_data(surface_);
  return reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(surface_));
}
