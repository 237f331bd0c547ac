/*
 * Keeps one canvas surface behind a null-checking wrapper and builds picture loading and pixel
 * editing on top of it. Simple operations go straight to the surface object, while the loaders
 * swap that object for a fresh one before writing, so a pointer taken earlier through GetSurface
 * may no longer be the current one. The editing methods check that the surface is valid and then
 * work on its RGB 565 rows in place. Rotate is the exception: it paints a second wrapper, using
 * the fill and colour replacement here, and trades surfaces with it at the end.
 */
#include "client/widgets/XBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "client/widgets/CanvasLoader.h"
#include "client/widgets/GdiBitmap.h"
#include "client/widgets/ImageFile.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

// Creation may fail and leave surface_ null; construction reports nothing, which is why the
// methods test the pointer before using it.
XBitmap::XBitmap() { CanvasLoader::ForImages().CreateSurface(&surface_); }

// An exception leaving a destructor would end the program, so one thrown by the surface's release
// is caught and shown in a message box instead.
XBitmap::~XBitmap() {
  try {
    if (surface_) surface_->Release();
  } catch (...) {
    ShowMessageBox("Releas XBitmap exeption!", "", 0);
  }
  surface_ = nullptr;
}

// Creates only when the pointer is null: overwriting a held pointer would lose the one reference
// that has to be released.
bool XBitmap::EnsureSurface() {
  if (surface_ == nullptr) CanvasLoader::ForImages().CreateSurface(&surface_);
  return surface_ != nullptr;
}

BOOL XBitmap::CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  return surface_ ? surface_->CreateView(source, x, y, w, h) : 0;
}
BOOL XBitmap::Attach(int32_t w, int32_t h, void* buffer) { return surface_ ? surface_->Attach(w, h, buffer) : 0; }
BOOL XBitmap::Create(int32_t w, int32_t h) { return surface_ ? surface_->Create(w, h) : 0; }
ISurface* XBitmap::NewView(int32_t x, int32_t y, int32_t w, int32_t h) {
  return surface_ ? surface_->NewView(x, y, w, h) : nullptr;
}
int32_t XBitmap::GetWidth() { return surface_ ? surface_->GetWidth() : 0; }
int32_t XBitmap::GetHeight() { return surface_ ? surface_->GetHeight() : 0; }
BOOL XBitmap::Fill(uint16_t colour, const RECT* rect) {
  return surface_ && surface_->IsValid() ? surface_->Fill(colour, rect) : 0;
}
BOOL XBitmap::DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour) {
  return surface_ ? surface_->DrawDebugText(x, y, text, colour) : 0;
}
BOOL XBitmap::BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx, int32_t sy,
                       int32_t mode) {
  return surface_ ? surface_->BlitRect(x, y, w, h, source, sx, sy, mode) : 0;
}
BOOL XBitmap::Blit(int32_t x, int32_t y, ISurface* source, int32_t mode) {
  return surface_ ? surface_->Blit(x, y, source, mode) : 0;
}
BOOL XBitmap::BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source, int32_t sx,
                            int32_t sy, int32_t mode) {
  return surface_ ? surface_->BlitAlphaRect(x, y, w, h, source, sx, sy, mode) : 0;
}
BOOL XBitmap::BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode) {
  return surface_ ? surface_->BlitAlpha(x, y, source, mode) : 0;
}
BOOL XBitmap::FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity) {
  return surface_ ? surface_->FillRect(rect, colour, mode, opacity) : 0;
}
BOOL XBitmap::DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) {
  return surface_ ? surface_->DrawLine(p0, p1, colour, mode, opacity) : 0;
}
BOOL XBitmap::BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h) {
  return surface_ ? surface_->BlitToDC(dc, xDest, yDest, xSrc, ySrc, w, h) : 0;
}
uint16_t* XBitmap::GetRow(int32_t y) { return surface_ ? surface_->GetRow(y) : nullptr; }
SurfaceDesc* XBitmap::GetDesc() { return surface_ ? surface_->GetDesc() : nullptr; }
BOOL XBitmap::LoadBmp(const void* file, size_t size) { return surface_ ? surface_->LoadBmp(file, size) : 0; }
BOOL XBitmap::SaveBmp(const char* path) { return surface_ ? surface_->SaveBmp(path) : 0; }
ISurface* XBitmap::SetParam(int32_t value) { return surface_ ? surface_->SetParam(value) : nullptr; }
int32_t XBitmap::GetParam() { return surface_ ? surface_->GetParam() : 0; }
BOOL XBitmap::IsValid() { return surface_ ? surface_->IsValid() : 0; }
// Gives back the surface object, not the wrapper. Clearing the pointer makes a second call
// harmless and keeps the destructor from releasing the same object twice.
void XBitmap::Release() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
}
BOOL XBitmap::SetDesc(SurfaceDesc* desc) { return surface_ ? surface_->SetDesc(desc) : 0; }
BOOL XBitmap::Scroll(int32_t dx, int32_t dy) { return surface_ ? surface_->Scroll(dx, dy) : 0; }
BOOL XBitmap::DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour, int32_t mode) {
  return surface_ ? surface_->DrawText(font, x, y, text, colour, mode) : 0;
}
BOOL XBitmap::IsTransparentAt(POINT pt) { return surface_ ? surface_->IsTransparentAt(pt) : 0; }
ISurface* XBitmap::CutDiamondTile(int32_t x, int32_t y) { return surface_ ? surface_->CutDiamondTile(x, y) : nullptr; }
BOOL XBitmap::Reserved(intptr_t ignored) { return surface_ ? surface_->Reserved(ignored) : 0; }

int XBitmap::LoadFile(std::string_view pathGbk) {
  // Only BMP files are read here; the callers also hand over names of
  // pictures that are loaded elsewhere, and those are accepted unchanged.
  if (!ExtensionIs(pathGbk, "bmp")) return 1;
  std::vector<uint8_t> bytes;
  // The file is read before the old surface is touched, so a missing file leaves the current
  // picture in place.
  if (!ReadWholeFile(pathGbk, bytes)) return 0;
  // A surface that already holds a picture is exchanged for a new object; one that is not valid
  // yet is reused as it is. From here on the old picture is gone, even if the BMP data is then
  // refused.
  if (surface_ && surface_->IsValid()) {
    surface_->Release();
    surface_ = nullptr;
  }
  if (!EnsureSurface()) return 0;
  return surface_->LoadBmp(bytes.data(), bytes.size());
}

int XBitmap::LoadFromDecodedImage(const DecodedImage& image) {
  // The pixel count must match the dimensions, because the loop below indexes colour by width and
  // height alone. A refusal here keeps the old picture; a failure after Reset does not.
  if (image.Empty() || image.colour.size() != size_t(image.width) * size_t(image.height)) return 0;
  Reset();
  if (surface_ == nullptr || !surface_->Create(image.width, image.height)) return 0;
  for (int y = 0; y < image.height; ++y) {
    uint16_t* row = surface_->GetRow(y);
    const uint32_t* src = &image.colour[size_t(y) * size_t(image.width)];
    for (int x = 0; x < image.width; ++x) row[x] = Rgb565FromRgb(src[x]);
  }
  return 1;
}

// The directory is converted to GBK because LoadFile takes GBK paths. The result is dropped, so a
// missing face simply leaves the previous picture showing.
void XBitmap::LoadFaceBmp(int n) {
  const std::string path = NativeToGbk(CurrentDirectory()) + "\\faces\\" + std::to_string(n) + ".bmp";
  LoadFile(path);
}

void XBitmap::Reset() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
  EnsureSurface();
}

int XBitmap::FillColour(const uint16_t* colour) {
  if (colour == nullptr || surface_ == nullptr || !surface_->IsValid()) return 0;
  return surface_->Fill(*colour, nullptr);
}

// Works on the separate 5, 6 and 5 bit fields, so tolerances given on a 0 to 255 scale are first
// shifted down to field steps. With c = 0x8410 (fields 16, 32, 16) and tolerances of 16, red and
// blue match 14 to 18 and green 28 to 36. Bounds may run past a field's limits, which does no harm
// since they are only compared.
void XBitmap::ReplaceColourRange(uint16_t c, int32_t tolR, int32_t tolG, int32_t tolB) {
  if (surface_ == nullptr || !surface_->IsValid()) return;
  // A negative tolerance spans the same fields as its magnitude would after
  // the shift: the range is taken between the two ends in either order.
  auto range = [](int field, int32_t tol, int shift, int* lo, int* hi) {
    const int d = tol >> shift;
    *lo = std::min(field - d, field + d);
    *hi = std::max(field - d, field + d);
  };
  int rLo, rHi, gLo, gHi, bLo, bHi;
  range(c >> 11, tolR, 3, &rLo, &rHi);
  range((c >> 5) & 0x3F, tolG, 2, &gLo, &gHi);
  range(c & 0x1F, tolB, 3, &bLo, &bHi);
  const int w = surface_->GetWidth();
  const int h = surface_->GetHeight();
  for (int y = 0; y < h; ++y) {
    uint16_t* row = surface_->GetRow(y);
    for (int x = 0; x < w; ++x) {
      const int r = row[x] >> 11, g = (row[x] >> 5) & 0x3F, b = row[x] & 0x1F;
      if (r >= rLo && r <= rHi && g >= gLo && g <= gHi && b >= bLo && b <= bHi) row[x] = COLOUR_KEY;
    }
  }
}

void XBitmap::FillRectGdi(COLORREF colour, const RECT* r) {
  if (surface_ == nullptr || !surface_->IsValid()) return;
  const RECT whole{0, 0, surface_->GetWidth(), surface_->GetHeight()};
  const RECT area = r ? *r : whole;
  if (area.right <= area.left || area.bottom <= area.top) return;
  // The same pixels as filling a 32-bit area of r's size and copying it in,
  // without the detour. A COLORREF holds red in its low byte.
  const uint32_t rgb = (colour & 0xFF) << 16 | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
  surface_->Fill(Rgb565FromRgb(rgb), &area);
}

int32_t XBitmap::DrawTextInto(const char* text, const RECT* r, COLORREF colour, int32_t pointSize,
                              const char* faceName, uint32_t format) {
  if (text == nullptr || surface_ == nullptr || !surface_->IsValid()) return 0;
  const RECT whole{0, 0, surface_->GetWidth(), surface_->GetHeight()};
  const RECT area = r ? *r : whole;
  // Text is drawn on a scratch bitmap the size of the area, with its own origin at 0, 0, and then
  // copied to the area's corner. For an area of 10, 20, 110, 40 the scratch is 100 by 20 and lands
  // at 10, 20.
  GdiBitmap gdi;
  TextDc* dc = gdi.Create(nullptr, area.right - area.left, area.bottom - area.top);
  if (dc == nullptr) return 0;
  dc->SelectFont(TextFont::CreatePoint(pointSize, faceName ? faceName : ""));
  dc->SetTextColor(colour);
  dc->SetBkMode(TEXT_TRANSPARENT);
  RECT box{0, 0, gdi.Width(), gdi.Height()};
  dc->DrawText(text, -1, &box, format);
  // The untouched magenta background is the colour key: only ink is copied.
  surface_->BlitRect(area.left, area.top, gdi.Width(), gdi.Height(), gdi.GetSurface(), 0, 0, BLIT_KEYED);
  // Measured while the font is still selected, and independent of the box, so the width can exceed
  // that of the area.
  TextSize size{0, 0};
  dc->GetTextExtent(text, int32_t(std::strlen(text)), &size);
  return size.cx;
}

HRESULT XBitmap::Rotate(double angle) {
  // A non-finite angle has no rotation; converting its corners would be undefined.
  if (surface_ == nullptr || !surface_->IsValid() || !std::isfinite(angle)) return E_FAIL;
  const float c = float(std::cos(angle));
  const float s = float(std::sin(angle));
  const int W = surface_->GetWidth();
  const int H = surface_->GetHeight();
  const float fw = float(W), fh = float(H);
  // The four corners turned about 0, 0, in the order origin, right, opposite, bottom. Their
  // extremes give the new size and offset: a 4 by 3 picture turned by a quarter circle gives x
  // from -3 to 0 and y from 0 to 4, hence 3 by 4 with minX = -3.
  const int xs[4] = {0, int(fw * c), int(fw * c - fh * s), int(-fh * s)};
  const int ys[4] = {0, int(fw * s), int(fw * s + fh * c), int(fh * c)};
  const int minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
  const int minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
  const int newW = maxX - minX, newH = maxY - minY;

  XBitmap rotated;
  if (rotated.surface_ == nullptr || !rotated.surface_->Create(newW, newH)) return E_FAIL;
  // Target pixels with no source are skipped in the loop, so the background must be laid down
  // first. Magenta reads the same in either byte order.
  rotated.FillRectGdi(0xFF00FF, nullptr);
  for (int r = 0; r < newH; ++r) {
    uint16_t* out = rotated.surface_->GetRow(r);
    const float K = float(minY + r);
    for (int i = 0; i < newW; ++i) {
      const float M = float(minX + i);
      // Goes backwards from each target pixel to its source by the inverse rotation, so no target
      // pixel is left as a hole between scattered source pixels. Adding 0.5 makes the later
      // truncation pick the nearest source pixel.
      const float fx = K * s + M * c + 0.5f;
      const float fy = K * c - M * s + 0.5f;
      // Truncation toward zero, as the conversion does; out-of-range values
      // (far beyond the picture) are rejected before converting.
      if (!(fx > -1.0f && fx < fw && fy > -1.0f && fy < fh)) continue;
      const int sx = int(fx), sy = int(fy);
      if (sx >= 0 && sx < W && sy >= 0 && sy < H) out[i] = surface_->GetRow(sy)[sx];
    }
  }
  // A tolerance of 2 shifts down to 0 in all three fields, so only exact black, 0x0000, is
  // replaced.
  rotated.ReplaceColourRange(0, 2, 2, 2);
  // The old surface moves into the local wrapper, whose destructor releases it. Failures above
  // return before this point and leave the picture unchanged.
  std::swap(surface_, rotated.surface_);
  return S_OK;
}
