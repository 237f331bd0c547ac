/*
 * Turns the interface calls into calls on the draw routines, working on the one descriptor in
 * desc_. A typical method checks for pixels and a known mode, places the descriptor's origin at
 * the target position and passes the descriptor on. The origin is thus scratch state: the blits
 * put it back, while Fill and DrawLine leave theirs behind. Nothing here frees desc_; that is left
 * to the derived class.
 */
#pragma once
// The operations Surface and AlphaSurface share, written once over the
// interface (ISurface or IAlphaSurface) and the descriptor type they hold.
#include <algorithm>
#include <cstring>

#include "canvas/BmpFile.h"
#include "canvas/Drawing.h"
#include "canvas/GlyphText.h"
#include "interfaces/IAlphaSurface.h"

// Sets a descriptor's origin for the length of one call.
class OriginScope {
 public:
  // The old origin is saved in the initialiser list, before the body overwrites it. The descriptor
  // must outlive the scope, since the destructor writes through the reference.
  OriginScope(SurfaceDesc& d, int32_t x, int32_t y) : d_(d), x_(d.originX), y_(d.originY) {
    d.originX = x;
    d.originY = y;
  }
  ~OriginScope() {
    d_.originX = x_;
    d_.originY = y_;
  }
  OriginScope(const OriginScope&) = delete;
  OriginScope& operator=(const OriginScope&) = delete;

 private:
  SurfaceDesc& d_;
  int32_t x_, y_;
};

template <class Interface, class Desc>
class SurfaceCommon : public Interface {
 public:
  // Placed after the interface's slots: the deleting destructor Release uses.
  virtual ~SurfaceCommon() = default;

  int32_t GetWidth() override { return desc_ ? desc_->width : 0; }
  int32_t GetHeight() override { return desc_ ? desc_->height : 0; }

  // A surface without pixels counts as success here, whereas FillRect returns 0 for it. Right and
  // bottom are exclusive: left 10 and right 30 fill 20 columns.
  BOOL Fill(uint16_t colour, const RECT* rect) override {
    if (!draw::HasPixels(desc_)) return 1;
    desc_->originX = 0;
    desc_->originY = 0;
    if (rect == nullptr) draw::FillSolid(*desc_, 0, 0, desc_->width, desc_->height, colour);
    else
      draw::FillSolid(*desc_, rect->left, rect->top, int64_t(rect->right) - rect->left,
                      int64_t(rect->bottom) - rect->top, colour);
    return 1;
  }

  // Diagnostics in the built-in font; the surface's param keeps the colour
  // afterwards. Always 0: callers do not use the result.
  BOOL DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour) override {
    if (!draw::HasPixels(desc_) || text == nullptr) return 0;
    // The text routine takes no colour argument, so the colour has to be in param before the call.
    desc_->param = colour;
    draw::DrawDebugText(*desc_, x, y, text);
    return 0;
  }

  // Glyph-font text with the line's top-left corner at (x, y).
  BOOL DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour, int32_t mode) override {
    if (!draw::HasPixels(desc_) || !draw::HasGlyphRoutine(mode) || font == nullptr || text == nullptr) return 0;
    draw::DrawGlyphText(*desc_, *font, x, y, text, colour, mode);
    return 1;
  }

  BOOL Blit(int32_t x, int32_t y, ISurface* source, int32_t mode) override {
    SurfaceDesc* s = source ? source->GetDesc() : nullptr;
    if (!draw::HasPixels(desc_) || !draw::HasPixels(s) || !draw::HasBlitRoutine(mode)) return 0;
    OriginScope at(*desc_, x, y);
    draw::Blit(*desc_, *s, mode);
    return 1;
  }

  // The order of the checks shows in the result: an empty size returns 1 even with an unknown
  // mode, but missing pixels return 0 first. A rectangle with nothing left after clipping is also
  // a success.
  BOOL BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx, int32_t sy,
                int32_t mode) override {
    SurfaceDesc* s = source ? source->GetDesc() : nullptr;
    if (!draw::HasPixels(desc_) || !draw::HasPixels(s)) return 0;
    if (w < 1 || h < 1) return 1;
    if (!draw::HasBlitRoutine(mode)) return 0;
    // The cut-out goes into a local descriptor, so the source's own descriptor is not narrowed.
    SurfaceDesc part;
    if (!draw::SubSource(*s, x, y, w, h, sx, sy, part)) return 1;
    OriginScope at(*desc_, x, y);
    draw::Blit(*desc_, part, mode);
    return 1;
  }

  BOOL BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode) override {
    auto* s = source ? static_cast<AlphaSurfaceDesc*>(source->GetDesc()) : nullptr;
    if (!draw::HasPixels(desc_) || !draw::HasAlpha(s) || !draw::HasAlphaRoutine(mode)) return 0;
    // The whole source is drawn from its own corner. Unlike the destination's origin, this one is
    // not restored afterwards.
    s->originX = 0;
    s->originY = 0;
    OriginScope at(*desc_, x, y);
    draw::BlitAlpha(*desc_, *s, mode);
    return 1;
  }

  BOOL BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source, int32_t sx, int32_t sy,
                     int32_t mode) override {
    auto* s = source ? static_cast<AlphaSurfaceDesc*>(source->GetDesc()) : nullptr;
    if (!draw::HasPixels(desc_) || !draw::HasAlpha(s)) return 0;
    if (w < 1 || h < 1) return 1;
    if (!draw::HasAlphaRoutine(mode)) return 0;
    AlphaSurfaceDesc part;
    if (!draw::SubAlphaSource(*s, x, y, w, h, sx, sy, part)) return 1;
    OriginScope at(*desc_, x, y);
    draw::BlitAlpha(*desc_, part, mode);
    return 1;
  }

  // A null rect means the whole surface. FILL_ALPHA with opacity 0 draws nothing yet returns 1; a
  // mode other than the two fills returns 0.
  BOOL FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity) override {
    if (!draw::HasPixels(desc_)) return 0;
    const RECT r = rect ? *rect : RECT{0, 0, desc_->width, desc_->height};
    // Widened before subtracting, since the distance between two 32-bit edges may not fit 32 bits.
    const int64_t w = int64_t(r.right) - r.left, h = int64_t(r.bottom) - r.top;
    if (mode == FILL_SOLID) {
      draw::FillSolid(*desc_, r.left, r.top, w, h, colour);
      return 1;
    }
    if (mode == FILL_ALPHA) {
      if (opacity != 0) draw::FillAlpha(*desc_, r.left, r.top, w, h, colour, opacity);
      return 1;
    }
    return 0;
  }

  BOOL DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) override {
    if (!draw::HasPixels(desc_)) return 0;
    desc_->originX = p0.x;
    desc_->originY = p0.y;
    draw::DrawLine(*desc_, p0, p1, colour, mode, opacity);
    return 1;
  }

  // Copies 16-bit pixels unconverted, so the target must hold two-byte pixels too. A missing
  // descriptor or a fully clipped rectangle returns 1; missing pixels on either side return 0.
  BOOL BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc, int32_t w,
                int32_t h) override {
    if (desc_ == nullptr) return 1;
    if (desc_->pixels == nullptr || dc == nullptr || dc->pixels == nullptr) return 0;
    // Clip the source rectangle to the surface, then the destination to the
    // target, moving the other end by the same amount each time.
    int64_t sx = xSrc, sy = ySrc, dx = xDest, dy = yDest;
    int64_t cw = w, ch = std::min<int64_t>(h, int64_t(desc_->height) - ySrc);
    // With a = -3, b = 10 and len = 20 the result is a = 0, b = 13 and len = 17. The partner must
    // be moved before *p is zeroed, or the amount would be lost. The upper limits come last
    // because they need the final starts.
    auto clip = [](int64_t& a, int64_t& b, int64_t& len, int64_t limitA, int64_t limitB) {
      for (int64_t* p : {&a, &b}) {
        if (*p < 0) {
          len += *p;
          (p == &a ? b : a) -= *p;
          *p = 0;
        }
      }
      len = std::min({len, limitA - a, limitB - b});
    };
    clip(sx, dx, cw, desc_->width, dc->width);
    clip(sy, dy, ch, desc_->height, dc->height);
    if (cw <= 0 || ch <= 0) return 1;
    for (int64_t r = 0; r < ch; ++r) {
      // The target's pitch is in bytes, hence the byte pointer and dx * 2; the source row is a
      // pixel pointer, so sx is added unscaled.
      auto* to = reinterpret_cast<uint8_t*>(dc->pixels) + (dy + r) * dc->pitchBytes + dx * 2;
      std::memcpy(to, draw::Row(*desc_, sy + r) + sx, size_t(cw) * 2);
    }
    // The callback is optional and gets the clipped rectangle, not the requested one.
    if (dc->markDirty) dc->markDirty(dc->owner, int32_t(dx), int32_t(dy), int32_t(cw), int32_t(ch));
    return 1;
  }

  uint16_t* GetRow(int32_t y) override {
    if (!draw::HasPixels(desc_) || y < 0 || y >= desc_->height) return nullptr;
    return draw::Row(*desc_, y);
  }

  SurfaceDesc* GetDesc() override { return desc_; }

  BOOL SaveBmp(const char* path) override { return draw::HasPixels(desc_) && WriteBmp(*desc_, path); }

  // Returns the surface itself so calls can be chained, or null when it is not valid.
  ISurface* SetParam(int32_t value) override {
    if (!this->IsValid()) return nullptr;
    desc_->param = value;
    return this;
  }
  int32_t GetParam() override { return desc_ ? desc_->param : 0; }

  // The cast is unchecked, so the descriptor must really be a Desc. The old one is not freed; a
  // caller that still needs it must fetch it with GetDesc first. A Surface later deletes the new
  // one in its destructor.
  BOOL SetDesc(SurfaceDesc* desc) override {
    desc_ = static_cast<Desc*>(desc);
    return 1;
  }

  BOOL Reserved(intptr_t) override { return 1; }

 protected:
  Desc* desc_ = nullptr;
};
