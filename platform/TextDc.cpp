/*
 * Draws GBK text into a pixel target by painting coverage maps in the text colour. TextOut hands
 * its text to DrawRun, which clips to the target, fills the background in opaque mode, then paints
 * either one cached image of the whole line or glyph after glyph. Both ways end in DrawCoverage,
 * which stores solid maps directly on 16-bit targets and leaves the rest to BlendCoverage.
 * Clipping happens before the pixel loops, which do no bounds checks of their own.
 */
#include "platform/TextDc.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <utility>

#include "platform/GbkChar.h"

namespace {

// c + (d - c) style blend of one channel by coverage a (0-255).
inline uint32_t Mix(uint32_t d, uint32_t c, uint32_t a) { return (d * (255 - a) + c * a + 127) / 255; }

// Without overlap the result has left >= right or top >= bottom; FillRect and DrawRun test for
// that.
RECT Intersect(const RECT& a, const RECT& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

}  // namespace

// Gives back null when no font was in use; selecting null brings the default font back at its next
// use.
std::shared_ptr<TextFont> TextDc::SelectFont(std::shared_ptr<TextFont> font) {
  std::swap(font, font_);
  return font;
}

// The top byte is dropped: 0xFF0000FF is kept as 0x0000FF, plain red.
uint32_t TextDc::SetTextColor(uint32_t colour) { return std::exchange(textColour_, colour & 0xFFFFFF); }
uint32_t TextDc::SetBkColor(uint32_t colour) { return std::exchange(bkColour_, colour & 0xFFFFFF); }
bool TextDc::SetSmoothing(bool on) { return std::exchange(smooth_, on); }

int32_t TextDc::SetBkMode(int32_t mode) {
  // An unknown mode is refused and leaves the current one, as the GDI call does.
  if (mode != TEXT_TRANSPARENT && mode != TEXT_OPAQUE) return 0;
  return std::exchange(bkMode_, mode);
}

TextFont& TextDc::Font() {
  // The default font stays selected from here on, so a later SelectFont returns it rather than
  // null. Callers check first that a default exists, since the result is dereferenced.
  if (!font_) font_ = TextFont::Default();
  return *font_;
}

bool TextDc::HasTarget() const {
  // A row must hold all its pixels: width 100 at 16 bits needs a pitch of at least 200. A negative
  // pitch is therefore refused.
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
  // Summed in 64 bits and capped, so a very long run cannot wrap to a negative width.
  return int32_t(std::min<int64_t>(width, INT32_MAX));
}

bool TextDc::GetTextExtent(const char* text, int32_t length, TextSize* size) {
  if (size == nullptr || length < 0 || (text == nullptr && length > 0)) return false;
  if (!font_ && !TextFont::Default()) return false;
  // Empty text is valid, even with a null pointer: width 0, but still the full cell height.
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
  // The rectangle must already lie inside the target; only empty ones are turned away here.
  auto* base = static_cast<uint8_t*>(target_.pixels);
  for (int32_t y = r.top; y < r.bottom; ++y) {
    uint8_t* row = base + int64_t(y) * target_.pitch;
    if (target_.bitsPerPixel == 16) {
      std::fill_n(reinterpret_cast<uint16_t*>(row) + r.left, r.right - r.left, TextColourTo565(colour));
    } else {
      // Swaps red and blue: 0x0000FF (red in the low byte) becomes 0xFF0000.
      const uint32_t xrgb = ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
      std::fill_n(reinterpret_cast<uint32_t*>(row) + r.left, r.right - r.left, xrgb);
    }
  }
}

void TextDc::DrawGlyph(const GlyphImage& g, int32_t penX, int32_t baseline, const RECT& clip) {
  if (g.coverage.empty()) return;
  // top counts upwards from the baseline: with baseline 20 and top 12 the map's first row lands on
  // y = 8.
  DrawCoverage(g.coverage.data(), g.width, g.height, g.solid, int64_t(penX) + g.left, int64_t(baseline) - g.top, clip);
}

void TextDc::BlendCoverage(const uint8_t* coverage, int32_t mapWidth, int64_t left, int64_t top, const RECT& r) {
  const uint32_t c = textColour_;
  const uint32_t cr = c & 0xFF, cg = (c >> 8) & 0xFF, cb = (c >> 16) & 0xFF;
  const uint16_t c565 = TextColourTo565(c);
  const uint32_t cxrgb = (cr << 16) | (cg << 8) | cb;
  auto* base = static_cast<uint8_t*>(target_.pixels);
  for (int64_t y = r.top; y < r.bottom; ++y) {
    // Skips the clipped part of the map: with left = -3 and r.left = 0, each row starts at its
    // fourth coverage byte.
    const uint8_t* cov = coverage + (y - top) * mapWidth + (r.left - left);
    uint8_t* row = base + y * target_.pitch;
    if (target_.bitsPerPixel == 16) {
      auto* px = reinterpret_cast<uint16_t*>(row);
      for (int64_t x = r.left; x < r.right; ++x, ++cov) {
        const uint32_t a = *cov;
        // The two shortcuts give what Mix would give for 0 and 255, without the divisions.
        if (a == 0) continue;
        if (a == 255) {
          px[x] = c565;
          continue;
        }
        const uint32_t d = px[x];
        // Each channel is mixed at its own 565 width. Red 0 under red 31 at coverage 128 gives (31
        // * 128 + 127) / 255 = 16.
        const uint32_t red = Mix(d >> 11, c565 >> 11, a), green = Mix((d >> 5) & 0x3F, (c565 >> 5) & 0x3F, a),
                       blue = Mix(d & 0x1F, c565 & 0x1F, a);
        px[x] = uint16_t((red << 11) | (green << 5) | blue);
      }
    } else {
      auto* px = reinterpret_cast<uint32_t*>(row);
      for (int64_t x = r.left; x < r.right; ++x, ++cov) {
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

void TextDc::DrawCoverage(const uint8_t* coverage, int32_t mapWidth, int32_t mapHeight, bool solid, int64_t left,
                          int64_t top, const RECT& clip) {
  // left + mapWidth may pass the 32-bit range; once clipped, the edges fit in a RECT again.
  const int64_t x0 = std::max<int64_t>(left, clip.left), x1 = std::min<int64_t>(left + mapWidth, clip.right);
  const int64_t y0 = std::max<int64_t>(top, clip.top), y1 = std::min<int64_t>(top + mapHeight, clip.bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const uint16_t c565 = TextColourTo565(textColour_);
  auto* base = static_cast<uint8_t*>(target_.pixels);
  // The masked store below paints any nonzero coverage at full strength, so soft edges would turn
  // hard; only solid maps may reach it.
  if (target_.bitsPerPixel != 16 || !solid) {
    BlendCoverage(coverage, mapWidth, left, top, RECT{int32_t(x0), int32_t(y0), int32_t(x1), int32_t(y1)});
    return;
  }
  // Hard-edged ink on 565: a masked store, eight pixels at a time.
  for (int64_t y = y0; y < y1; ++y) {
    const uint8_t* cov = coverage + (y - top) * mapWidth + (x0 - left);
    auto* px = reinterpret_cast<uint16_t*>(base + y * target_.pitch) + x0;
    const int64_t n = x1 - x0;
    int64_t i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi16(int16_t(c565));
    const __m128i zero = _mm_setzero_si128();
    // Whole groups of eight only, so neither load nor store runs past the row's clipped part: with
    // n = 19 two groups go here and three pixels to the loop below.
    for (; i + 8 <= n; i += 8) {
      // Eight coverage bytes are widened to 16-bit lanes to match the pixels. The first compare
      // with zero marks the blank lanes, the second inverts that: coverage 255 gives 0, then
      // 0xFFFF.
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(cov + i));
      // 0xFFFF where there is ink.
      const __m128i ink = _mm_cmpeq_epi16(_mm_cmpeq_epi16(_mm_unpacklo_epi8(bytes, zero), zero), zero);
      if (_mm_movemask_epi8(ink) == 0) continue;
      auto* at = reinterpret_cast<__m128i*>(px + i);
      const __m128i old = _mm_loadu_si128(at);
      // Takes the colour where ink is set and writes the old pixel back elsewhere.
      _mm_storeu_si128(at, _mm_or_si128(_mm_andnot_si128(ink, old), _mm_and_si128(ink, colour)));
    }
#endif
    for (; i < n; ++i)
      if (cov[i] != 0) px[i] = c565;
  }
}

void TextDc::DrawRun(int32_t x, int32_t y, const char* text, size_t length, const RECT& clipIn, int64_t underlineAt) {
  if (!HasTarget() || length == 0) return;
  // Clipped again to the target, because FillRect and DrawCoverage rely on it for staying inside
  // the pixels.
  const RECT clip = Intersect(clipIn, TargetRect());
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  TextFont& font = Font();
  const TextMetrics& m = font.Metrics();
  const int64_t baseline64 = int64_t(y) + m.tmAscent;
  if (baseline64 > INT32_MAX || baseline64 < INT32_MIN) return;
  const auto baseline = int32_t(baseline64);
  // A hard-edged run without an underline is drawn from its composed image,
  // cached by the font: one masked fill for the whole line. (Smooth glyphs
  // that overlap blend twice, so they are drawn one by one.)
  const LineImage* line = underlineAt < 0 && !smooth_ ? font.Line(text, length, false) : nullptr;
  // The background of the whole run is filled before any ink; filled glyph by glyph, it would cut
  // off ink that reaches into the next cell. It spans the advances and the cell height, not the
  // ink.
  if (bkMode_ == TEXT_OPAQUE) {
    const int64_t right = int64_t(x) + (line ? line->advance : RunWidth(text, length));
    FillRect(Intersect(clip, RECT{x, y, int32_t(std::min<int64_t>(right, INT32_MAX)),
                                  int32_t(std::min<int64_t>(int64_t(y) + m.tmHeight, INT32_MAX))}),
             bkColour_);
  }
  if (line != nullptr) {
    // A line without ink has no coverage, but its background is already filled.
    if (!line->coverage.empty())
      DrawCoverage(line->coverage.data(), line->width, line->height, line->solid, int64_t(x) + line->left,
                   int64_t(y) + line->top, clip);
    return;
  }
  int64_t pen = x;
  for (size_t pos = 0; pos < length && pen < clip.right;) {
    const GbkChar ch = ReadGbkChar(text, length, pos);
    const GlyphImage& g = font.Glyph(ch.unicode, smooth_);
    // A glyph wholly left of the clip is not drawn, but the pen still moves past it.
    if (pen + g.left + g.width > clip.left) DrawGlyph(g, int32_t(pen), baseline, clip);
    // Matches only the first byte of a character; an offset to the second byte underlines nothing.
    // The row is held inside the cell: with y = 0 and ascent and height both 16, row 17 becomes
    // 15.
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
