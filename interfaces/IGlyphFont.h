#pragma once
// A cache of glyph coverage maps made from a font, drawn by ISurface::DrawText.
#include <cstdint>

#include "interfaces/HResult.h"

// One cached glyph: a coverage map of width x height bytes, values 0 (no ink)
// to 16 (full ink).
struct Glyph {
  int32_t width;       // bytes per coverage row, also the drawn width
  int32_t height;      // rows
  int32_t advance;     // pixels the pen moves
  int32_t originX;     // negated horizontal offset of the map from the pen
  int32_t originY;     // negated vertical offset of the map's top from the line's top
  int32_t bufferSize;  // bytes allocated for coverage
  uint8_t* coverage;
};

struct IGlyphFont {
  // Prepares for a font: font points to a FontDesc (interfaces/FontDesc.h) or
  // is null for the default font; capacity is the number of glyphs cached
  // before the least recently used ones are evicted.
  virtual BOOL Open(void* font, BOOL antialiased, int32_t capacity) = 0;
  virtual Glyph* GetGlyph(uint32_t code) = 0;
  virtual int32_t GetLineHeight() = 0;
  virtual void BeginProtect() = 0;
  virtual void EndProtect() = 0;
  virtual int32_t TextWidth(const char* text) = 0;
  virtual int32_t CharWidth(uint32_t code) = 0;
  virtual void Release() = 0;

 protected:
  ~IGlyphFont() = default;
};
