#pragma once
// The glyph font object. Glyph rendering arrives with the text support; until
// then the object exists, opens nothing and makes no glyphs, so callers fall
// back to their own text drawing.
#include "interfaces/IGlyphFont.h"

class GlyphFont final : public IGlyphFont {
 public:
  virtual ~GlyphFont() = default;
  BOOL Open(void*, BOOL, int32_t) override { return 0; }
  Glyph* GetGlyph(uint32_t) override { return nullptr; }
  int32_t GetLineHeight() override { return 0; }
  void BeginProtect() override {}
  void EndProtect() override {}
  int32_t TextWidth(const char*) override { return 0; }
  int32_t CharWidth(uint32_t) override { return 0; }
  void Release() override { delete this; }
};
