#pragma once
// Pixel constants and the mode numbers of the canvas drawing operations.
#include <cstdint>

// Magenta (255, 0, 255): transparent for the keyed blits and IsTransparentAt.
constexpr uint16_t COLOUR_KEY = 0xF81F;

// ISurface::Blit and BlitRect. Modes 6 and 8-15 have no routine (the call gives 0).
enum BlitMode : int32_t {
  BLIT_COPY = 0,         // destination = source
  BLIT_ADD = 1,          // saturating per-channel add
  BLIT_SUB = 2,          // saturating per-channel subtract (destination - source)
  BLIT_ALPHA = 3,        // blend with the source's constant opacity (its param)
  BLIT_KEYED = 4,        // copy, skipping COLOUR_KEY source pixels
  BLIT_GRAB = 5,         // copy the destination area into the source
  BLIT_KEYED_ALPHA = 7,  // BLIT_ALPHA, and COLOUR_KEY source pixels are skipped
};

// ISurface::BlitAlpha and BlitAlphaRect (an IAlphaSurface source). Modes 1, 2,
// 5, 6 and 8 upwards have no routine.
enum AlphaBlitMode : int32_t {
  ALPHA_PREMULTIPLIED = 0,      // destination = source + destination * (255 - a) / 256
  ALPHA_CONSTANT = 3,           // the source's param as opacity, opaque pixels only
  ALPHA_PREMULTIPLIED_ALT = 4,  // same routine as ALPHA_PREMULTIPLIED
  ALPHA_CONSTANT_ALT = 7,       // same routine as ALPHA_CONSTANT
};

// ISurface::FillRect. Other modes draw nothing and give 0.
enum FillMode : int32_t {
  FILL_SOLID = 0,
  FILL_ALPHA = 3,
};

// ISurface::DrawLine. Any value other than LINE_ALPHA and LINE_XOR is solid.
enum LineMode : int32_t {
  LINE_SOLID = 0,
  LINE_ALPHA = 3,
  LINE_XOR = 4,
};

// ISurface::DrawText.
enum GlyphMode : int32_t {
  GLYPH_SMOOTH = 0,
  GLYPH_HARD = 1,
};
