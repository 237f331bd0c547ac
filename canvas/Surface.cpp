/*
 * Manages the pixel plane behind a 16-bit surface, where isView decides whether the plane is freed
 * or only borrowed. Create, Attach and CreateView check their arguments first, then let go of the
 * old plane through DropPixels and fill in the descriptor. LoadBmp and CutDiamondTile build on
 * Create, and NewView on CreateView.
 */
#include "canvas/Surface.h"

#include <cstdlib>
#include <new>

Surface::~Surface() { DestroyDesc(); }

void Surface::DestroyDesc() {
  if (desc_ == nullptr) return;
  if (!desc_->isView) std::free(desc_->pixels);
  delete desc_;
  desc_ = nullptr;
}

// The descriptor keeps its address and its other fields, such as param and the old size; callers
// overwrite what they need.
SurfaceDesc& Surface::DropPixels() {
  if (desc_ == nullptr) desc_ = new SurfaceDesc{};
  if (!desc_->isView) std::free(desc_->pixels);
  desc_->pixels = nullptr;
  desc_->isView = 0;
  return *desc_;
}

// A rejected size leaves the old picture in place, but a failed allocation leaves no descriptor at
// all. New pixels are not cleared.
BOOL Surface::Create(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return 0;
  // A width of 5 gives 17 & ~7 = 16 bytes per row.
  const int64_t pitch = SurfacePitch(w);
  if (pitch * h > MAX_SURFACE_BYTES) return 0;
  SurfaceDesc& d = DropPixels();
  d.pixels = static_cast<uint16_t*>(std::malloc(size_t(pitch * h)));
  if (d.pixels == nullptr) {
    DestroyDesc();
    return 0;
  }
  d.width = w;
  d.height = h;
  d.pitch = int32_t(pitch);
  return 1;
}

// The buffer must use the pitch of SurfacePitch, 16 bytes a row for width 5, and outlive its use
// here.
BOOL Surface::Attach(int32_t w, int32_t h, void* buffer) {
  if (w < 1 || h < 1 || buffer == nullptr) return 0;
  const int64_t pitch = SurfacePitch(w);
  if (pitch * h > MAX_SURFACE_BYTES) return 0;
  SurfaceDesc& d = DropPixels();
  d.width = w;
  d.height = h;
  d.pitch = int32_t(pitch);
  d.pixels = static_cast<uint16_t*>(buffer);
  d.isView = 1;  // the caller's buffer: never freed here
  return 1;
}

BOOL Surface::CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  SurfaceDesc* s = source ? source->GetDesc() : nullptr;
  if (!source || !source->IsValid() || !draw::HasPixels(s)) return 0;
  // A view of itself would point into the buffer it is about to free.
  if (s == desc_ && !desc_->isView) return 0;
  // Copied before DropPixels, because a view may be cut again from itself and s would then lose
  // its pixels.
  const SurfaceDesc src = *s;
  SurfaceDesc& d = DropPixels();
  int64_t cx = x, cy = y, cw = w, ch = h;
  // With x = -5 and w = 20 the view starts at column 0 and is 15 wide.
  if (cx < 0) {
    cw += cx;
    cx = 0;
  }
  if (cy < 0) {
    ch += cy;
    cy = 0;
  }
  cw = std::min<int64_t>(cw, src.width - cx);
  ch = std::min<int64_t>(ch, src.height - cy);
  // A rectangle wholly outside still succeeds but gives an empty view, for which IsValid is false.
  if (x >= src.width || y >= src.height || cw <= 0 || ch <= 0) {
    d = SurfaceDesc{};
    return 1;
  }
  d.originX = 0;
  d.originY = 0;
  d.width = int32_t(cw);
  d.height = int32_t(ch);
  d.pitch = src.pitch;
  d.pixels = draw::Row(src, cy) + cx;
  d.param = src.param;
  d.isView = 1;
  return 1;
}

ISurface* Surface::NewView(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto* view = new (std::nothrow) Surface;
  if (view == nullptr) return nullptr;
  if (!view->CreateView(this, x, y, w, h)) {
    view->Release();
    return nullptr;
  }
  return view;
}

BOOL Surface::IsValid() { return draw::HasPixels(desc_); }

void Surface::Release() { delete this; }

BOOL Surface::Scroll(int32_t dx, int32_t dy) { return IsValid() && draw::Scroll(*desc_, dx, dy); }

BOOL Surface::IsTransparentAt(POINT pt) {
  if (!IsValid() || pt.x < 0 || pt.y < 0 || pt.x >= desc_->width || pt.y >= desc_->height) return 1;
  // The 565-to-24-bit expansion is one to one, so comparing the words is
  // the same as comparing the expanded colours.
  return draw::Row(*desc_, pt.y)[pt.x] == COLOUR_KEY;
}

BOOL Surface::LoadBmp(const void* file, size_t size) {
  BmpImage bmp;
  if (!ReadBmpHeader(file, size, bmp) || !BmpDimensionsOk(bmp)) return 0;
  if (!BmpDataFits(bmp) || !Create(bmp.width, bmp.height)) return 0;
  if (!BmpColourSupported(bmp.bitCount)) return 0;  // the surface keeps its new size
  DecodeBmpColour(bmp, *desc_, nullptr);
  return 1;
}

// The caller owns the new 64 x 32 tile and ends it with Release.
ISurface* Surface::CutDiamondTile(int32_t x, int32_t y) {
  if (!IsValid()) return nullptr;
  const SurfaceDesc& s = *desc_;
  if (s.width % 64 != 0 || s.height % 32 != 0) return nullptr;
  // Only tiles whose every source pixel lies inside the surface: x inside
  // (or -32, straddling the left edge of a repeating texture), rows inside
  // or wrapping once from the bottom.
  const bool columnsOk = (x >= 0 && int64_t(x) + 64 <= s.width) || x == -32;
  const bool rowsOk = int64_t(y) + 32 <= s.height && int64_t(y) >= -int64_t(s.height);
  if (!columnsOk || !rowsOk) return nullptr;
  auto* tile = new (std::nothrow) Surface;
  if (tile == nullptr) return nullptr;
  if (!tile->Create(64, 32)) return tile;
  const SurfaceDesc& t = *tile->desc_;
  for (int r = 0; r < 32; ++r) {
    // The margin on each side is 30 in row 0 (columns 30 to 33 drawn), 0 in row 15 and 2 in row
    // 16; in row 31 it is 32, so that row is all key.
    const int m = r <= 15 ? 30 - 2 * r : 2 * (r - 15);
    uint16_t* out = draw::Row(t, r);
    int64_t sy = int64_t(y) + r;
    // With height 64, y = -10 and r = 3, row -7 becomes row 57.
    if (sy < 0) sy += s.height;
    const uint16_t* in = draw::Row(s, sy);
    for (int c = 0; c < 64; ++c) {
      if (c < m || c >= 64 - m) {
        out[c] = COLOUR_KEY;
      } else if (x >= 0) {
        out[c] = in[x + c];
      } else {
        // For a width of 128 the left half reads columns 96 to 127 and the right half columns 0 to
        // 31.
        out[c] = c < 32 ? in[s.width - 32 + c] : in[c - 32];
      }
    }
  }
  return tile;
}
