#include "client/widgets/TextBitmap.h"

#include <algorithm>
#include <cstring>

#include "client/widgets/CanvasLoader.h"
#include "interfaces/CanvasModes.h"
#include "platform/GbkChar.h"

int TextBitmap::Create(const DeviceContext* reference, int32_t w, int32_t h) {
  Destroy();
  if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || reference == nullptr) return 0;
  ISurface* surface = nullptr;
  if (!CanvasLoader::ForText().CreateSurface(&surface) || surface == nullptr) return 0;

  // The pixel memory keeps rows of the width rounded up to 4 pixels, so the
  // row length is the pitch the drawing library expects, (2w + 7) & ~7.
  rowPixels_ = (w + 3) & ~3;
  pixels_.assign(size_t(rowPixels_) * size_t(h), COLOUR_KEY);
  // Marked as a view: the pixels belong to this object, so nothing the
  // surface does may free them.
  desc_ = SurfaceDesc{0, 0, w, h, (2 * w + 7) & ~7, pixels_.data(), 255, 1};
  if (!surface->SetDesc(&desc_)) {
    surface->Release();
    pixels_.clear();
    desc_ = SurfaceDesc{};
    rowPixels_ = 0;
    return 0;
  }
  surface_ = surface;
  dc.SetTarget({pixels_.data(), w, h, desc_.pitch, 16});
  FillColour(COLOUR_KEY);
  return 1;
}

void TextBitmap::FillColour(uint16_t colour) {
  if (IsValid()) surface_->Fill(colour, nullptr);
}

namespace {
// Punctuation that ends a phrase and must not begin a line.
bool ClosesPhrase(uint32_t c) {
  switch (c) {
    case ',': case '.': case ';': case ':': case '!': case '?': case ')': case ']':
    case 0x3001: case 0x3002: case 0x300B: case 0x300D: case 0x300F: case 0x3011:
    case 0x2019: case 0x201D: case 0xFF01: case 0xFF09: case 0xFF0C: case 0xFF1A: case 0xFF1B: case 0xFF1F:
      return true;
    default: return false;
  }
}
}  // namespace

int32_t TextBitmap::DrawWrapped(const char* text, int32_t length, const RECT* area, int32_t unused, int32_t lineGap) {
  (void)unused;
  if (text == nullptr || length <= 0 || !IsValid()) return 0;
  const auto size = size_t(strnlen(text, size_t(length)));
  if (size == 0) return 0;
  const RECT r = area ? *area : RECT{0, 0, desc_.width, desc_.height};
  TextMetrics metrics{};
  if (!dc.GetTextMetrics(&metrics)) return 0;
  const int64_t lineStep = int64_t(metrics.tmHeight) + lineGap;
  const int64_t limit = int64_t(r.right) - r.left - 4;
  // The area's height, counted from 0 rather than from its top: a line is
  // only started while its y stays below it.
  const int64_t height = int64_t(r.bottom) - r.top;
  TextFont& font = dc.Font();

  int64_t y = r.top;
  int64_t lines = 0;
  size_t pos = 0;
  while (pos < size) {
    const size_t start = pos;
    size_t last = pos, beforeLast = pos;  // where the line's last two characters start
    int64_t width = 0;
    // A character that would run past the area goes to the next line; at
    // least one character per line, so a narrow area still moves on.
    do {
      const GbkChar ch = ReadGbkChar(text, size, pos);
      const int64_t advance = font.Advance(ch.unicode);
      if (pos > start && width + advance > limit) break;
      width += advance;
      beforeLast = last;
      last = pos;
      pos += ch.length;
    } while (pos < size);
    // A line never begins with closing punctuation: the character before it
    // moves down with it, and the one before that when it closes a phrase too
    // ("（主球）," at the break).
    if (pos < size && last > start && ClosesPhrase(ReadGbkChar(text, size, pos).unicode)) {
      pos = last;
      if (beforeLast > start && ClosesPhrase(ReadGbkChar(text, size, pos).unicode)) pos = beforeLast;
    }
    if (y >= INT32_MIN && y <= INT32_MAX) dc.TextOut(r.left, int32_t(y), text + start, int32_t(pos - start));
    ++lines;
    y += lineStep;
    if (y >= height) break;
  }
  return int32_t(std::clamp<int64_t>(lineStep * lines, INT32_MIN, INT32_MAX));
}

void TextBitmap::Destroy() {
  if (surface_ != nullptr) {
    surface_->SetDesc(nullptr);
    surface_->Release();
    surface_ = nullptr;
  }
  dc.SetTarget({});
  pixels_.clear();
  pixels_.shrink_to_fit();
  desc_ = SurfaceDesc{};
  rowPixels_ = 0;
}
