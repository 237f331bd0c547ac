/*
 * Manages a 16-bit colour plane and an 8-bit opacity plane through one descriptor, which either
 * owns its memory, borrows a caller's buffer or points into another surface. The isView flag
 * decides whether the pixels are freed, while ownedAlpha is set only by Create and freed on its
 * own. Loaders check the header and the data size first, then call Create, then decode into the
 * new planes. Views and attached surfaces hold plain pointers, so the memory behind them must
 * outlive them. Where opacity is built from a mask or a bitmap pair, the colour is stored already
 * multiplied by it.
 */
#include "canvas/AlphaSurface.h"

#include <cstdlib>
#include <memory>
#include <new>

#include "canvas/Premultiply.h"
#include "canvas/Surface.h"
#include "canvas/TgaFile.h"

AlphaSurface::~AlphaSurface() { DestroyDesc(); }

// The alpha pointer itself is not freed: it is either the same address as ownedAlpha or lies in
// memory owned elsewhere.
void AlphaSurface::DestroyDesc() {
  if (desc_ == nullptr) return;
  if (!desc_->isView) std::free(desc_->pixels);
  std::free(desc_->ownedAlpha);
  delete desc_;
  desc_ = nullptr;
}

// Keeps the descriptor so that fields such as param survive a reload. Width, height and pitch
// still hold the old values on return, so the caller must set them along with the new planes.
AlphaSurfaceDesc& AlphaSurface::DropBuffers() {
  if (desc_ == nullptr) desc_ = new AlphaSurfaceDesc{};
  if (!desc_->isView) std::free(desc_->pixels);
  std::free(desc_->ownedAlpha);
  desc_->pixels = nullptr;
  desc_->alpha = nullptr;
  desc_->ownedAlpha = nullptr;
  desc_->isView = 0;
  return *desc_;
}

// A bad size is refused before anything is dropped, so the old picture survives it; a failed
// allocation leaves no descriptor at all. The new planes are not cleared.
BOOL AlphaSurface::Create(int32_t w, int32_t h) {
  if (w <= 0 || h <= 0) return 0;
  const int64_t pitch = SurfacePitch(w);
  if (pitch * h > MAX_SURFACE_BYTES) return 0;
  AlphaSurfaceDesc& d = DropBuffers();
  // A few bytes of slack past the planes, as every allocating surface keeps.
  d.pixels = static_cast<uint16_t*>(std::malloc(size_t(pitch * h + 7)));
  // Opacity takes one byte where a pixel takes two, so its rows are half the pitch: 16 bytes of
  // pixels hold 8 pixels and need 8 bytes of opacity.
  d.ownedAlpha = static_cast<uint8_t*>(std::malloc(size_t(pitch * h / 2 + 3)));
  if (d.pixels == nullptr || d.ownedAlpha == nullptr) {
    DestroyDesc();
    return 0;
  }
  d.alpha = d.ownedAlpha;
  d.width = w;
  d.height = h;
  d.pitch = int32_t(pitch);
  d.originX = 0;
  d.originY = 0;
  return 1;
}

// The buffer must hold both planes, one and a half times pitch * h: with a pitch of 16 and 10
// rows, opacity starts at byte 160 and ends at 240.
BOOL AlphaSurface::Attach(int32_t w, int32_t h, void* buffer) {
  if (w < 1 || h < 1 || buffer == nullptr) return 0;
  const int64_t pitch = SurfacePitch(w);
  if (pitch * h > MAX_SURFACE_BYTES) return 0;
  AlphaSurfaceDesc& d = DropBuffers();
  d.width = w;
  d.height = h;
  d.pitch = int32_t(pitch);
  d.pixels = static_cast<uint16_t*>(buffer);
  // The opacity plane follows the pixels in the caller's buffer.
  d.alpha = static_cast<uint8_t*>(buffer) + pitch * h;
  d.isView = 1;
  return 1;
}

// Clips the rectangle to the source. With x = -3 and w = 10 the view starts at column 0, is 7 wide
// and has originX = -3. A rectangle wholly outside still returns 1, with an empty descriptor, so
// success does not mean there are pixels.
BOOL AlphaSurface::CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  auto* from = dynamic_cast<AlphaSurface*>(source);
  if (from == nullptr || from == this || !from->IsValid()) return 0;
  const AlphaSurfaceDesc src = *from->desc_;
  DestroyDesc();
  desc_ = new AlphaSurfaceDesc{};
  int64_t cx = x, cy = y, cw = w, ch = h;
  int32_t originX = 0, originY = 0;
  if (cx < 0) {
    originX = x;  // the view remembers what was cut off
    cw += cx;
    cx = 0;
  }
  if (cy < 0) {
    originY = y;
    ch += cy;
    cy = 0;
  }
  cw = std::min<int64_t>(cw, src.width - cx);
  ch = std::min<int64_t>(ch, src.height - cy);
  if (x >= src.width || y >= src.height || cw <= 0 || ch <= 0) return 1;
  AlphaSurfaceDesc& d = *desc_;
  d.originX = originX;
  d.originY = originY;
  d.width = int32_t(cw);
  d.height = int32_t(ch);
  // The view steps by the source's pitch, not by one computed from its own width, or its rows
  // would drift.
  d.pitch = src.pitch;
  d.pixels = draw::Row(src, cy) + cx;
  d.alpha = draw::AlphaRow(src, cy) + cx;
  d.isView = 1;
  return 1;
}

// The result of CreateView is not passed on: a non-null view may be empty, and the caller must
// release it either way.
ISurface* AlphaSurface::NewView(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto* view = new (std::nothrow) AlphaSurface;
  if (view != nullptr) view->CreateView(this, x, y, w, h);
  return view;
}

BOOL AlphaSurface::IsValid() { return draw::HasAlpha(desc_); }

// Only for surfaces made with new; one on the stack, such as built in BuildFromMask, must not be
// released.
void AlphaSurface::Release() { delete this; }

BOOL AlphaSurface::IsTransparentAt(POINT pt) {
  if (!IsValid() || pt.x < 0 || pt.y < 0 || pt.x >= desc_->width || pt.y >= desc_->height) return 1;
  return draw::AlphaRow(*desc_, pt.y)[pt.x] == 0;
}

uint8_t* AlphaSurface::GetAlphaRow(int32_t y) {
  if (!IsValid()) return nullptr;
  return draw::AlphaRow(*desc_, y);
}

// Writes only width bytes per row, so filling a view spares its neighbours in the source. Just the
// low byte of value counts (256 gives 0), and the colours are not rescaled.
BOOL AlphaSurface::FillAlpha(int32_t value) {
  if (!IsValid()) return 0;
  for (int32_t y = 0; y < desc_->height; ++y) std::memset(draw::AlphaRow(*desc_, y), uint8_t(value), size_t(desc_->width));
  return 1;
}

BOOL AlphaSurface::LoadBmp(const void* file, size_t size) { return LoadTga(file, size); }

// An unsupported kind returns 1 and leaves the surface as it was, so 1 alone does not prove that a
// picture was loaded.
BOOL AlphaSurface::LoadTga(const void* file, size_t size) {
  TgaImage tga;
  if (!ReadTgaHeader(file, size, tga)) return 0;
  if (tga.kind == TgaKind::Unsupported) return 1;  // nothing read
  if (!TgaDataFits(tga) || !Create(tga.width, tga.height)) return 0;
  DecodeTga(tga, *desc_);
  return 1;
}

BOOL AlphaSurface::SaveTga(const char* path) { return IsValid() && WriteTga(*desc_, path); }

BOOL AlphaSurface::LoadBmpPair(const void* colour, size_t colourSize, const void* opacity, size_t opacitySize) {
  BmpImage c, o;
  if (!ReadBmpHeader(colour, colourSize, c) || !ReadBmpHeader(opacity, opacitySize, o)) return 0;
  if (c.width != o.width || c.height != o.height || o.bitCount != 8) return 0;
  if (!BmpDataFits(c) || !BmpDataFits(o) || !Create(c.width, c.height)) return 0;
  // Opacity goes first because the colour decoder reads it back to premultiply each pixel.
  DecodeBmpOpacity(o, *desc_);
  if (!BmpColourSupported(c.bitCount)) return 0;  // after the opacity, as the pair reader does
  DecodeBmpColour(c, *desc_, desc_);
  return 1;
}

BOOL AlphaSurface::BuildFromMask(ISurface* colour, int32_t cx, int32_t cy, ISurface* mask, int32_t mx, int32_t my,
                                 int32_t w, int32_t h) {
  if (colour == nullptr || mask == nullptr || !colour->IsValid() || !mask->IsValid()) return 0;
  auto release = [](ISurface* s) {
    if (s) s->Release();
  };
  std::unique_ptr<ISurface, decltype(release)> cv(colour->NewView(cx, cy, w, h), release);
  std::unique_ptr<ISurface, decltype(release)> mv(mask->NewView(mx, my, w, h), release);
  if (!cv || !mv) return 0;
  // Built aside and swapped in, so that this surface may also be one of the
  // sources.
  AlphaSurface built;
  if (!built.Create(w, h)) return 0;
  built.desc_->param = desc_ ? desc_->param : 0;
  const AlphaSurfaceDesc& d = *built.desc_;
  const SurfaceDesc* c = cv->GetDesc();
  const SurfaceDesc* m = mv->GetDesc();
  // Either view may have been clipped smaller than asked, or have no descriptor, so only the area
  // both cover is read.
  const int32_t ow = std::min({w, c ? c->width : 0, m ? m->width : 0});
  const int32_t oh = std::min({h, c ? c->height : 0, m ? m->height : 0});
  for (int32_t y = 0; y < h; ++y) {
    // Pixels outside the overlap of the two views are left transparent.
    std::memset(draw::Row(d, y), 0, size_t(w) * 2);
    std::memset(draw::AlphaRow(d, y), 0, size_t(w));
    for (int32_t x = 0; x < ow && y < oh; ++x) {
      // The mask's six green bits, times 4, give the opacity: 32 becomes 128 and the full 63
      // becomes 252, so 255 is not reached.
      const uint32_t a = ((draw::Row(*m, y)[x] >> 5) & 63) * 4;
      if (a == 0) continue;
      draw::Row(d, y)[x] = pixel::Premultiply565(draw::Row(*c, y)[x], a);
      draw::AlphaRow(d, y)[x] = uint8_t(a);
    }
  }
  // The views may point into this surface's old buffers, which the swap hands to built to be freed
  // on return, so they go first.
  cv.reset();
  mv.reset();
  std::swap(desc_, built.desc_);
  return 1;
}

BOOL AlphaSurface::CompositeOver(IAlphaSurface* other) {
  auto* o = other ? static_cast<AlphaSurfaceDesc*>(other->GetDesc()) : nullptr;
  if (o == nullptr || !IsValid() || !draw::HasAlpha(o)) return 0;
  BlitAlpha(0, 0, other, ALPHA_PREMULTIPLIED);
  const int32_t w = std::min(desc_->width, o->width), h = std::min(desc_->height, o->height);
  for (int32_t y = 0; y < h; ++y) {
    uint8_t* a = draw::AlphaRow(*desc_, y);
    const uint8_t* b = draw::AlphaRow(*o, y);
    // Multiplies the two transparencies: 128 over 128 gives 255 - 16384 / 256 = 191. The added 255
    // keeps two fully transparent pixels at 0; without it they would become 1.
    for (int32_t x = 0; x < w; ++x) a[x] = uint8_t(255 - ((255 - a[x]) * (255 - b[x]) + 255) / 256);
  }
  return 1;
}
