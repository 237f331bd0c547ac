/*
 * Wraps one alpha surface of the canvas library behind the same calls and adds file loading,
 * mirroring and copying. Most methods pass straight on to the held surface and answer 0 or null
 * when there is none; some also demand that it be valid. Loading a file, copying a whole surface
 * and mirroring swap in a new surface, so row pointers fetched earlier must be fetched again. The
 * object owns its reference and gives it up in Release, Reset or the destructor.
 */
#include "client/widgets/XAlphaBitmap.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "client/widgets/CanvasLoader.h"
#include "client/widgets/ImageFile.h"
#include "platform/Files.h"

namespace {
// Guards calls that need pixels and not just an object, since a surface is made first and given
// its size later.
bool Valid(ISurface* s) { return s != nullptr && s->IsValid(); }
}  // namespace

// A failed creation leaves surface_ null; the passing methods cope with that, and EnsureSurface
// tries again when a picture is loaded or copied.
XAlphaBitmap::XAlphaBitmap() { CanvasLoader::ForImages().CreateAlphaSurface(&surface_); }

XAlphaBitmap::~XAlphaBitmap() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
}

bool XAlphaBitmap::EnsureSurface() {
  if (surface_ == nullptr) CanvasLoader::ForImages().CreateAlphaSurface(&surface_);
  return surface_ != nullptr;
}

// The old picture is lost even when the new size is refused, so callers finish checking their
// input before they come here.
bool XAlphaBitmap::Recreate(int w, int h) {
  if (surface_) surface_->Release();
  surface_ = nullptr;
  return EnsureSurface() && surface_->Create(w, h);
}

BOOL XAlphaBitmap::CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  return surface_ ? surface_->CreateView(source, x, y, w, h) : 0;
}
BOOL XAlphaBitmap::Attach(int32_t w, int32_t h, void* buffer) { return surface_ ? surface_->Attach(w, h, buffer) : 0; }
BOOL XAlphaBitmap::Create(int32_t w, int32_t h) { return surface_ ? surface_->Create(w, h) : 0; }
ISurface* XAlphaBitmap::NewView(int32_t x, int32_t y, int32_t w, int32_t h) {
  return surface_ ? surface_->NewView(x, y, w, h) : nullptr;
}
int32_t XAlphaBitmap::GetWidth() { return surface_ ? surface_->GetWidth() : 0; }
int32_t XAlphaBitmap::GetHeight() { return surface_ ? surface_->GetHeight() : 0; }
BOOL XAlphaBitmap::Fill(uint16_t colour, const RECT* rect) { return Valid(surface_) ? surface_->Fill(colour, rect) : 0; }
BOOL XAlphaBitmap::DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour) {
  return surface_ ? surface_->DrawDebugText(x, y, text, colour) : 0;
}
BOOL XAlphaBitmap::BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx, int32_t sy,
                            int32_t mode) {
  return surface_ ? surface_->BlitRect(x, y, w, h, source, sx, sy, mode) : 0;
}
BOOL XAlphaBitmap::Blit(int32_t x, int32_t y, ISurface* source, int32_t mode) {
  return surface_ ? surface_->Blit(x, y, source, mode) : 0;
}
BOOL XAlphaBitmap::BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source, int32_t sx,
                                 int32_t sy, int32_t mode) {
  return surface_ ? surface_->BlitAlphaRect(x, y, w, h, source, sx, sy, mode) : 0;
}
BOOL XAlphaBitmap::BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode) {
  return surface_ ? surface_->BlitAlpha(x, y, source, mode) : 0;
}
BOOL XAlphaBitmap::FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity) {
  return surface_ ? surface_->FillRect(rect, colour, mode, opacity) : 0;
}
BOOL XAlphaBitmap::DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) {
  return surface_ ? surface_->DrawLine(p0, p1, colour, mode, opacity) : 0;
}
BOOL XAlphaBitmap::BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc, int32_t w,
                            int32_t h) {
  return surface_ ? surface_->BlitToDC(dc, xDest, yDest, xSrc, ySrc, w, h) : 0;
}
uint16_t* XAlphaBitmap::GetRow(int32_t y) { return surface_ ? surface_->GetRow(y) : nullptr; }
SurfaceDesc* XAlphaBitmap::GetDesc() { return surface_ ? surface_->GetDesc() : nullptr; }
BOOL XAlphaBitmap::LoadBmp(const void* file, size_t size) { return surface_ ? surface_->LoadBmp(file, size) : 0; }
BOOL XAlphaBitmap::SaveBmp(const char* path) { return surface_ ? surface_->SaveBmp(path) : 0; }
ISurface* XAlphaBitmap::SetParam(int32_t value) { return surface_ ? surface_->SetParam(value) : nullptr; }
int32_t XAlphaBitmap::GetParam() { return surface_ ? surface_->GetParam() : 0; }
BOOL XAlphaBitmap::IsValid() { return surface_ ? surface_->IsValid() : 0; }
// Gives up the held surface only; this object lives on. Afterwards LoadTgaFile and CopyFrom can
// still make a new surface, while LoadPngFile returns 0 until one exists.
void XAlphaBitmap::Release() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
}
BOOL XAlphaBitmap::SetDesc(SurfaceDesc* desc) { return surface_ ? surface_->SetDesc(desc) : 0; }
BOOL XAlphaBitmap::Scroll(int32_t dx, int32_t dy) { return surface_ ? surface_->Scroll(dx, dy) : 0; }
BOOL XAlphaBitmap::DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour,
                            int32_t mode) {
  return surface_ ? surface_->DrawText(font, x, y, text, colour, mode) : 0;
}
BOOL XAlphaBitmap::IsTransparentAt(POINT pt) { return surface_ ? surface_->IsTransparentAt(pt) : 0; }
ISurface* XAlphaBitmap::CutDiamondTile(int32_t x, int32_t y) {
  return surface_ ? surface_->CutDiamondTile(x, y) : nullptr;
}
BOOL XAlphaBitmap::Reserved(intptr_t ignored) { return surface_ ? surface_->Reserved(ignored) : 0; }
BOOL XAlphaBitmap::LoadTga(const void* file, size_t size) { return surface_ ? surface_->LoadTga(file, size) : 0; }
BOOL XAlphaBitmap::SaveTga(const char* path) { return Valid(surface_) ? surface_->SaveTga(path) : 0; }
uint8_t* XAlphaBitmap::GetAlphaRow(int32_t y) { return Valid(surface_) ? surface_->GetAlphaRow(y) : nullptr; }
BOOL XAlphaBitmap::FillAlpha(int32_t value) { return Valid(surface_) ? surface_->FillAlpha(value) : 0; }
BOOL XAlphaBitmap::CompositeOver(IAlphaSurface* other) {
  return Valid(surface_) && Valid(other) ? surface_->CompositeOver(other) : 0;
}
BOOL XAlphaBitmap::LoadBmpPair(const void* colour, size_t colourSize, const void* opacity, size_t opacitySize) {
  if (!Valid(surface_) || colour == nullptr || opacity == nullptr) return 0;
  return surface_->LoadBmpPair(colour, colourSize, opacity, opacitySize);
}
BOOL XAlphaBitmap::BuildFromMask(ISurface* colour, int32_t cx, int32_t cy, ISurface* mask, int32_t mx, int32_t my,
                                 int32_t w, int32_t h) {
  if (!Valid(surface_) || !Valid(colour) || !Valid(mask)) return 0;
  return surface_->BuildFromMask(colour, cx, cy, mask, mx, my, w, h);
}

int XAlphaBitmap::LoadTgaFile(std::string_view pathGbk) {
  std::vector<uint8_t> bytes;
  // Read before the old surface is released, so an unreadable file keeps the old picture, whereas
  // one that fails to parse below loses it.
  if (!ReadWholeFile(pathGbk, bytes)) return 0;
  if (surface_) surface_->Release();
  surface_ = nullptr;
  if (!EnsureSurface()) return 0;
  // A damaged file leaves the surface empty: drawing it then does nothing.
  return surface_->LoadTga(bytes.data(), bytes.size()) ? 1 : 0;
}

int XAlphaBitmap::LoadPngFile(std::string_view pathGbk) {
  if (surface_ == nullptr) return 0;
  DecodedImage image;
  // Decoding finishes before the surface is touched, so a failure here leaves the old picture in
  // place.
  if (!ReadImageFile(pathGbk, ImageFileFormat::Png, &image)) return 0;
  return LoadFromDecodedImage(image);
}

int XAlphaBitmap::LoadFromDecodedImage(const DecodedImage& image) {
  const size_t count = size_t(image.width) * size_t(image.height);
  // Both arrays must hold exactly one entry per pixel, 6 each for a 3 x 2 image, because the loops
  // below index them without further tests. The check stands before Recreate so that a mismatch
  // costs nothing.
  if (image.Empty() || image.colour.size() != count || image.alpha.size() != count) return 0;
  if (!Recreate(image.width, image.height)) return 0;
  for (int y = 0; y < image.height; ++y) {
    uint16_t* row = surface_->GetRow(y);
    uint8_t* alpha = surface_->GetAlphaRow(y);
    const size_t at = size_t(y) * size_t(image.width);
    // Colour has to be narrowed to 16 bits pixel by pixel; alpha is already one byte per pixel and
    // is copied as a whole row.
    for (int x = 0; x < image.width; ++x) row[x] = Rgb565FromRgb(image.colour[at + size_t(x)]);
    std::memcpy(alpha, &image.alpha[at], size_t(image.width));
  }
  return 1;
}

// Unlike Release, this tries to end with a fresh surface in place, which LoadPngFile needs.
void XAlphaBitmap::Reset() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
  EnsureSurface();
}

// Builds the flipped picture in a second surface and swaps it in at the end, so each failure
// return leaves the original as it was. Nonzero exchanges top and bottom, zero left and right: in
// a picture 4 wide, column 0 then comes from column 3.
HRESULT XAlphaBitmap::Mirror(int vertical) {
  if (!Valid(surface_)) return E_FAIL;
  const int w = surface_->GetWidth(), h = surface_->GetHeight();
  IAlphaSurface* flipped = nullptr;
  if (!CanvasLoader::ForImages().CreateAlphaSurface(&flipped)) return E_FAIL;
  if (!flipped->Create(w, h)) {
    flipped->Release();
    return E_FAIL;
  }
  for (int y = 0; y < h; ++y) {
    const int sy = vertical ? h - 1 - y : y;
    const uint16_t* src = surface_->GetRow(sy);
    const uint8_t* srcAlpha = surface_->GetAlphaRow(sy);
    uint16_t* dst = flipped->GetRow(y);
    uint8_t* dstAlpha = flipped->GetAlphaRow(y);
    for (int x = 0; x < w; ++x) {
      const int sx = vertical ? x : w - 1 - x;
      dst[x] = src[sx];
      dstAlpha[x] = srcAlpha[sx];
    }
  }
  surface_->Release();
  // The reference to the new surface passes to this object, which is why it is released on the
  // failure path but not here.
  surface_ = flipped;
  return S_OK;
}

int XAlphaBitmap::CopyFrom(IAlphaSurface* src) {
  // Copying the held surface onto itself must stop here, because Recreate would release it before
  // its rows are read. It counts as success if the surface is valid.
  if (!Valid(src) || src == surface_) return Valid(src) ? 1 : 0;
  const int w = src->GetWidth(), h = src->GetHeight();
  if (!Recreate(w, h)) return 0;
  // Row by row, so that a view (whose pitch is its source's) copies correctly.
  for (int y = 0; y < h; ++y) {
    std::memcpy(surface_->GetRow(y), src->GetRow(y), size_t(w) * 2);
    std::memcpy(surface_->GetAlphaRow(y), src->GetAlphaRow(y), size_t(w));
  }
  return 1;
}

// Copies colour and alpha as they are, without blending, clipped to both surfaces. A start beyond
// the right or bottom edge of either one returns 1 with nothing copied, but a rectangle that
// clipping leaves empty returns 0.
int XAlphaBitmap::CopyRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* src, int32_t sx, int32_t sy) {
  if (!Valid(surface_) || !Valid(src)) return 0;
  const int32_t dw = surface_->GetWidth(), dh = surface_->GetHeight();
  const int32_t sw = src->GetWidth(), sh = src->GetHeight();
  if (x >= dw || y >= dh || sx >= sw || sy >= sh) return 1;
  // Widened so that extreme arguments cannot overflow while clipping.
  int64_t X = x, Y = y, W = w, Hh = h, SX = sx, SY = sy;
  // The part left of the target is cut off and the source start moves by the same amount, so the
  // remaining pixels keep their places: x -3, w 10, sx 2 becomes X 0, W 7, SX 5.
  if (X < 0) {
    W += X;
    SX -= X;
    X = 0;
  }
  if (Y < 0) {
    Hh += Y;
    SY -= Y;
    Y = 0;
  }
  // A negative source start is refused, not clipped, but only after the shift above: sx -2 with x
  // -3 has become 1 and passes.
  if (SX < 0 || SY < 0) return 0;
  // The tightest of three limits wins. For W 20 at X 95 in a target 100 wide, from SX 10 in a
  // source 50 wide, that is min(20, 5, 40) = 5.
  W = std::min({W, int64_t(dw) - X, int64_t(sw) - SX});
  Hh = std::min({Hh, int64_t(dh) - Y, int64_t(sh) - SY});
  if (W <= 0 || Hh <= 0) return 0;
  // Source and target may be the same surface: rows are then walked so that
  // none is overwritten before it is read, and each row is moved whole.
  const bool upward = src == surface_ && Y > SY;
  for (int64_t i = 0; i < Hh; ++i) {
    const int64_t r = upward ? Hh - 1 - i : i;
    // X and SX count 16-bit pixels in the pointer sums, while the length is in bytes and so is
    // doubled. memmove, not memcpy, because source and target may overlap within one row when Y
    // equals SY.
    std::memmove(surface_->GetRow(int32_t(Y + r)) + X, src->GetRow(int32_t(SY + r)) + SX, size_t(W) * 2);
    std::memmove(surface_->GetAlphaRow(int32_t(Y + r)) + X, src->GetAlphaRow(int32_t(SY + r)) + SX, size_t(W));
  }
  return 1;
}
