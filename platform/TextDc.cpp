#include "platform/TextDc.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/GbkChar.h"

namespace {

// c + (d - c) style blend of one channel by coverage a (0-255).
inline uint32_t Mix(uint32_t d, uint32_t c, uint32_t a) { return (d * (255 - a) + c * a + 127) / 255; }

RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

std::shared_ptr<TextFont> TextDc::SelectFont(std::shared_ptr<TextFont> font) {
  std::swap(font, font_);
  return font;
}

uint32_t TextDc::SetTextColor(uint32_t colour) { return std::exchange(textColour_, colour & 0xFFFFFF); }
uint32_t TextDc::SetBkColor(uint32_t colour) { return std::exchange(bkColour_, colour & 0xFFFFFF); }
bool TextDc::SetSmoothing(bool on) { return std::exchange(smooth_, on); }

int32_t TextDc::SetBkMode(int32_t mode) {
  // An unknown mode is refused and leaves the current one, as the GDI call does.
  if (mode != TEXT_TRANSPARENT && mode != TEXT_OPAQUE) return 0;
  return std::exchange(bkMode_, mode);
}

TextFont& TextDc::Font() {
  if (!font_) font_ = TextFont::Default();
  return *font_;
}

bool TextDc::HasTarget() const {
  const PixelTarget& t = target_;
  return t.pixels != nullptr && t.width > 0 && t.height > 0 && (t.bitsPerPixel == 16 || t.bitsPerPixel == 32) &&
         int64_t(t.pitch) >= int64_t(t.width) * (t.bitsPerPixel / 8);
}

bool TextDc::GetTextMetrics(TextMetrics* metrics) {
  if (metrics == nullptr || (!font_ && !TextFont::Default())) return false;
  *metrics = Font().Metrics();
  return true;
}

int32_t TextDc::RunWidth(const char* text, size_t length) {
  TextFont& font = Font();
  int64_t width = 0;
  for (size_t pos = 0; pos < length;) {
    const GbkChar ch = ReadGbkChar(text, length, pos);
    width += font.Advance(ch.unicode);
    pos += ch.length;
  }
  return int32_t(std::min<int64_t>(width, INT32_MAX));
}

bool TextDc::GetTextExtent(const char* text, int32_t length, TextSize* size) {
  if (size == nullptr || length < 0 || (text == nullptr && length > 0)) return false;
  if (!font_ && !TextFont::Default()) return false;
  size->cx = length > 0 ? RunWidth(text, size_t(length)) : 0;
  size->cy = Font().Metrics().tmHeight;
  return true;
}

bool TextDc::TextOut(int32_t x, int32_t y, const char* text, int32_t length) {
  if (!HasTarget() || length < 0 || (text == nullptr && length > 0)) return false;
  if (!font_ && !TextFont::Default()) return false;
  DrawRun(x, y, text, size_t(length), TargetRect());
  return true;
}

void TextDc::FillRect(const RECT& r, uint32_t colour) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  auto* base = static_cast<uint8_t*>(target_.pixels);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = base + int64_t(y) * target_.pitch;
    if (target_.bitsPerPixel == 16) {
      std::fill_n(reinterpret_cast<uint16_t*>(row) + r.left, r.right - r.left, TextColourTo565(colour));
    } else {
      const uint32_t xrgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
      std::fill_n(reinterpret_cast<uint32_t*>(row) + r.left, r.right - r.left, xrgb);
    }
  }
}

void TextDc::DrawGlyph(const GlyphImage& g, int32_t penX, int32_t baseline, const RECT& clip) {
  const int64_t gx = int64_t(penX) + g.left, gy = int64_t(baseline) - g.top;
  const int64_t x0 = std::max<int64_t>(gx, clip.left), x1 = std::min<int64_t>(gx + g.width, clip.right);
  const int64_t y0 = std::max<int64_t>(gy, clip.top), y1 = std::min<int64_t>(gy + g.height, clip.bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t c = textColour_;
  const uint32_t cr = c & 0xFF, cg = (c >> 8) & 0xFF, cb = (c >> 16) & 0xFF;
  const uint16_t c565 = TextColourTo565(c);
  const uint32_t cxrgb = (cr << 16) | (cg << 8) | cb;
  auto* base = static_cast<uint8_t*>(target_.pixels);
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* cov = g.coverage.data() + (y - gy) * g.width + (x0 - gx);
    uint8_t* row = base + y * target_.pitch;
    if (target_.bitsPerPixel == 16) {
      auto* px = reinterpret_cast<uint16_t*>(row);
      for (int64_t x = x0; x < x1; ++x, ++cov) {
        const uint32_t a = *cov;
        if (a == 0) continue;
        if (a == 255) {
          px[x] = c565;
          continue;
        }
        const uint32_t d = px[x];
        const uint32_t r = Mix(d >> 11, c565 >> 11, a), gg = Mix((d >> 5) & 0x3F, (c565 >> 5) & 0x3F, a),
                       b = Mix(d & 0x1F, c565 & 0x1F, a);
        px[x] = uint16_t((r << 11) | (gg << 5) | b);
      }
    } else {
      auto* px = reinterpret_cast<uint32_t*>(row);
      for (int64_t x = x0; x < x1; ++x, ++cov) {
        const uint32_t a = *cov;
        if (a == 0) continue;
        if (a == 255) {
          px[x] = cxrgb;
          continue;
        }
        const uint32_t d = px[x];
        px[x] = (Mix((d >> 16) & 0xFF, cr, a) << 16) | (Mix((d >> 8) & 0xFF, cg, a) << 8) | Mix(d & 0xFF, cb, a);
      }
    }
  }
}

void TextDc::DrawRun(int32_t x, int32_t y, const char* text, size_t length, const RECT& clipIn, int64_t underlineAt) {
  if (!HasTarget() || length == 0) return;
  const RECT clip = Intersect(clipIn, TargetRect());
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  TextFont& font = Font();
  const TextMetrics& m = font.Metrics();
  const int64_t baseline64 = int64_t(y) + m.tmAscent;
  if (baseline64 > INT32_MAX || baseline64 < INT32_MIN) return;
  const auto baseline = int32_t(baseline64);
  if (bkMode_ == TEXT_OPAQUE) {
    const int64_t right = int64_t(x) + RunWidth(text, length);
    FillRect(Intersect(clip, RECT{x, y, int32_t(std::min<int64_t>(right, INT32_MAX)),
                                  int32_t(std::min<int64_t>(int64_t(y) + m.tmHeight, INT32_MAX))}),
             bkColour_);
  }
  int64_t pen = x;
  for (size_t pos = 0; pos < length && pen < clip.right;) {
    const GbkChar ch = ReadGbkChar(text, length, pos);
    const GlyphImage& g = font.Glyph(ch.unicode, smooth_);
    if (pen + g.left + g.width > clip.left) DrawGlyph(g, int32_t(pen), baseline, clip);
    if (int64_t(pos) == underlineAt) {
      // The underline of a prefixed character sits one row below the baseline.
      const int32_t uy = std::min(baseline + 1, y + m.tmHeight - 1);
      if (uy >= clip.top && uy < clip.bottom) {
        const RECT u = Intersect(clip, RECT{int32_t(pen), uy, int32_t(std::min<int64_t>(pen + g.advance, INT32_MAX)), uy + 1});
        FillRect(u, textColour_);
      }
    }
    pen += g.advance;
    pos += ch.length;
  }
}
