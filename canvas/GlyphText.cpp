#include "canvas/GlyphText.h"

#include "canvas/DebugFont.h"
#include "canvas/Drawing.h"
#include "interfaces/CanvasModes.h"

namespace draw {

namespace {

// colour + (destination - colour) * (16 - coverage) / 16 per channel, on
// 16-bit wrapping words: the blend the smooth glyph mode is defined by.
inline uint16_t BlendSmooth(uint16_t d, uint16_t c, uint32_t coverage) {
  const auto w = uint16_t(16 - (coverage > 16 ? 16 : coverage));
  const auto red = uint16_t(uint16_t(uint16_t(uint16_t((d >> 4) - (c >> 4)) * w) + c) & 0xF800);
  const auto green = uint16_t(
      (uint16_t(uint16_t(uint16_t(uint16_t((d & 0x07E0) - (c & 0x07E0)) * w) >> 4) + (c & 0x07E0))) & 0x07E0);
  const auto blue = uint16_t(
      (uint16_t(uint16_t(uint16_t(uint16_t((d & 0x001F) - (c & 0x001F)) * w) >> 4) + (c & 0x001F))) & 0x001F);
  return uint16_t(red | green | blue);
}

}  // namespace

bool HasGlyphRoutine(int32_t mode) { return mode == GLYPH_SMOOTH || mode == GLYPH_HARD; }

void DrawCoverage(SurfaceDesc& dst, int64_t x, int64_t y, const Glyph& glyph, uint16_t colour, int32_t mode) {
  if (glyph.coverage == nullptr || glyph.width <= 0 || glyph.height <= 0) return;
  // A record whose map would not fit its buffer is not read at all.
  if (int64_t(glyph.width) * glyph.height > glyph.bufferSize) return;
  Placement p;
  if (!Place(dst, x, y, glyph.width, glyph.height, p)) return;
  for (int32_t r = 0; r < p.h; ++r) {
    const uint8_t* cov = glyph.coverage + int64_t(p.sy + r) * glyph.width + p.sx;
    uint16_t* px = Row(dst, p.dy + r) + p.dx;
    if (mode == GLYPH_HARD) {
      for (int32_t i = 0; i < p.w; ++i)
        if (cov[i] >= 4) px[i] = colour;
      continue;
    }
    // Groups of four: fully inked groups are set, empty ones skipped, the
    // rest blended pixel by pixel.
    int32_t i = 0;
    for (; i + 4 <= p.w; i += 4) {
      const uint32_t a = cov[i], b = cov[i + 1], c = cov[i + 2], d = cov[i + 3];
      if ((a | b | c | d) == 0) continue;
      if (a == 16 && b == 16 && c == 16 && d == 16) {
        px[i] = px[i + 1] = px[i + 2] = px[i + 3] = colour;
        continue;
      }
      for (int32_t k = i; k < i + 4; ++k)
        if (cov[k] != 0) px[k] = BlendSmooth(px[k], colour, cov[k]);
    }
    for (; i < p.w; ++i)
      if (cov[i] != 0) px[i] = BlendSmooth(px[i], colour, cov[i]);
  }
}

void DrawGlyphText(SurfaceDesc& dst, IGlyphFont& font, int32_t x, int32_t y, const char* text, uint16_t colour,
                   int32_t mode) {
  int64_t pen = x;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0;) {
    uint32_t code = *p++;
    if (code > 0x80) {
      if (*p == 0) break;  // a lead byte without its trail byte ends the text
      code = code << 8 | *p++;
    }
    const Glyph* g = font.GetGlyph(code);
    if (g == nullptr) continue;
    if (code > 32) DrawCoverage(dst, pen - g->originX, int64_t(y) - g->originY, *g, colour, mode);
    pen += g->advance;
  }
}

void DrawDebugText(SurfaceDesc& dst, int32_t x, int32_t y, const char* text) {
  const auto colour = uint16_t(dst.param & 0xFFFF);
  int64_t pen = x;
  for (const char* p = text; *p != 0; ++p, pen += kDebugGlyphColumns) {
    const auto ch = static_cast<signed char>(*p);
    if (ch <= 32) continue;  // blanks, control bytes and every byte above 127
    // Cells entirely outside the surface are skipped; the rest are clipped.
    if (pen < -(kDebugGlyphColumns - 1) || y < -(kDebugGlyphRows - 1) || pen >= dst.width || y >= dst.height)
      continue;
    const uint8_t* rows = kDebugFont[ch - kDebugGlyphFirst];
    for (int32_t r = 0; r < kDebugGlyphRows; ++r) {
      const int64_t py = int64_t(y) + r;
      if (py < 0 || py >= dst.height) continue;
      uint16_t* row = Row(dst, py);
      for (int32_t c = 0; c < kDebugGlyphColumns; ++c) {
        const int64_t px = pen + c;
        if (px < 0 || px >= dst.width) continue;
        if (rows[r] & (0x40 >> c)) row[px] = colour;
      }
    }
  }
}

}  // namespace draw
