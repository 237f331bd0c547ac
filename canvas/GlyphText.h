#pragma once
// Text on surface descriptors: glyph-font text blended in a colour, and the
// built-in debug font. Both clip like a blit and never touch a pixel outside
// the surface.
#include <cstdint>

#include "interfaces/IGlyphFont.h"
#include "interfaces/SurfaceDesc.h"

namespace draw {

bool HasGlyphRoutine(int32_t mode);

// Draws text (GBK, zero-terminated) with the line's top-left corner at (x, y)
// in glyph mode GLYPH_SMOOTH or GLYPH_HARD. Characters the font cannot make
// are skipped without moving the pen; spaces and control characters only
// advance it.
void DrawGlyphText(SurfaceDesc& dst, IGlyphFont& font, int32_t x, int32_t y, const char* text, uint16_t colour,
                   int32_t mode);

// One coverage map (values 0-16, rows width bytes apart) at (x, y).
void DrawCoverage(SurfaceDesc& dst, int64_t x, int64_t y, const Glyph& glyph, uint16_t colour, int32_t mode);

// The debug font: bytes 33-127 drawn in 7 x 12 cells, the pen moving 7 pixels
// per byte; the set bits take the low 16 bits of dst.param.
void DrawDebugText(SurfaceDesc& dst, int32_t x, int32_t y, const char* text);

}  // namespace draw
