/*
 * Text and fills go into a 32-bit pixel buffer that the text context points at, and GetSurface
 * converts that buffer into the 16-bit surface on each call. Create must succeed first, and
 * anything drawn after GetSurface reaches the surface only when it is called again.
 */
#include "client/widgets/GdiBitmap.h"

#include <algorithm>

#include "client/widgets/ImageFile.h"

GdiBitmap::~GdiBitmap() {
  ReleaseSurface();
  loader_.Unload();
}

void GdiBitmap::ReleaseSurface() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
  // Detached before the buffer is cleared, so the context keeps no pointer into it.
  dc_.SetTarget(PixelTarget{});
  pixels_.clear();
  width_ = height_ = 0;
}

TextDc* GdiBitmap::Create(const DeviceContext* reference, int32_t w, int32_t h) {
  (void)reference;
  ReleaseSurface();
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return nullptr;
  if (!loader_.CreateSurface(&surface_)) return nullptr;
  if (!surface_->Create(w, h)) {
    ReleaseSurface();
    return nullptr;
  }
  width_ = w;
  height_ = h;
  pixels_.assign(size_t(w) * size_t(h), 0xFF00FF);
  dc_.SetTarget(PixelTarget{pixels_.data(), w, h, w * 4, 32});
  return &dc_;
}

void GdiBitmap::FillSolid(uint32_t colorref) {
  // Swaps red and blue: 0x00112233 becomes 0x00332211.
  const uint32_t rgb = (colorref & 0xFF) << 16 | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
  std::fill(pixels_.begin(), pixels_.end(), rgb);
}

ISurface* GdiBitmap::GetSurface() {
  if (surface_ == nullptr || !surface_->IsValid()) return nullptr;
  for (int32_t y = 0; y < height_; ++y) {
    uint16_t* row = surface_->GetRow(y);
    const uint32_t* src = &pixels_[size_t(y) * size_t(width_)];
    for (int32_t x = 0; x < width_; ++x) row[x] = Rgb565FromRgb(src[x] & 0xFFFFFF);
  }
  return surface_;
}
