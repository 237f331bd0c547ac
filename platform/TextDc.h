#pragma once
// A text drawing context: the selected font, text colour and background, and
// the pixels it draws into (16-bit RGB 565 or 32-bit XRGB). Text is GBK; each
// character is converted on its own, so a sequence that does not map draws
// one replacement glyph and the next character still draws.
//
// Thread-confined, like its font: a context is used on the thread that draws
// (the window thread).
#include <cstdint>
#include <memory>

#include "interfaces/WinGeometry.h"
#include "platform/TextFont.h"
#include "platform/TextMetrics.h"

// Background modes.
enum TextBkMode : int32_t {
  TEXT_TRANSPARENT = 1,  // only the glyphs' ink is drawn
  TEXT_OPAQUE = 2,       // the text's cells are filled with the background colour first
};

// DrawText format flags.
enum TextFormat : uint32_t {
  DT_TOP = 0x0,
  DT_LEFT = 0x0,
  DT_CENTER = 0x1,
  DT_RIGHT = 0x2,
  DT_VCENTER = 0x4,     // single lines only
  DT_BOTTOM = 0x8,      // single lines only
  DT_WORDBREAK = 0x10,  // break lines between words and Chinese characters
  DT_SINGLELINE = 0x20,
  DT_EXPANDTABS = 0x40,
  DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400,  // measure only: the rectangle's right and bottom are set
  DT_NOPREFIX = 0x800,  // '&' is an ordinary character
  DT_END_ELLIPSIS = 0x8000,    // a line that does not fit ends in "..."
  DT_WORD_ELLIPSIS = 0x40000,  // a line that does not fit is cut after a whole word, then "..."
};

// Where the context draws: pixels of bitsPerPixel 16 (RGB 565) or 32 (XRGB).
struct PixelTarget {
  void* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // bytes from one row to the next
  int32_t bitsPerPixel = 16;
};

// Colours are 0x00BBGGRR (red in the low byte).
constexpr uint32_t TextRgb(uint8_t r, uint8_t g, uint8_t b) { return r | (uint32_t(g) << 8) | (uint32_t(b) << 16); }
constexpr uint16_t TextColourTo565(uint32_t c) {
  return uint16_t(((c & 0xF8) << 8) | ((c >> 5) & 0x07E0) | ((c >> 19) & 0x1F));
}

class TextDc {
 public:
  // Each setter returns the previous value.
  std::shared_ptr<TextFont> SelectFont(std::shared_ptr<TextFont> font);
  uint32_t SetTextColor(uint32_t colour);
  int32_t SetBkMode(int32_t mode);
  uint32_t SetBkColor(uint32_t colour);
  // Anti-aliased edges (off by default: text goes onto colour-keyed surfaces,
  // where half-inked pixels would blend with the key colour).
  bool SetSmoothing(bool on);
  void SetTarget(const PixelTarget& target) { target_ = target; }

  // The selected font, or the default font when none is selected.
  TextFont& Font();
  const PixelTarget& Target() const { return target_; }
  uint32_t TextColor() const { return textColour_; }
  int32_t BkMode() const { return bkMode_; }

  // Draws length bytes of text with the cell's top-left corner at (x, y).
  // False when there is no target or no font.
  bool TextOut(int32_t x, int32_t y, const char* text, int32_t length);
  // Lays text out in rect by format (see TextFormat); length -1 means up to
  // the first zero. Returns the height of the text (with DT_VCENTER or
  // DT_BOTTOM, the distance from rect's top to the text's bottom); 0 on
  // failure.
  int32_t DrawText(const char* text, int32_t length, RECT* rect, uint32_t format);
  // Width of the text's advances and the font's cell height.
  bool GetTextExtent(const char* text, int32_t length, TextSize* size);
  bool GetTextMetrics(TextMetrics* metrics);

  // Draws a run of characters with the top-left of its cell at (x, y), only
  // inside clip (already within the target). underlineAt: byte offset of a
  // character to underline, or -1.
  void DrawRun(int32_t x, int32_t y, const char* text, size_t length, const RECT& clip, int64_t underlineAt = -1);
  int32_t RunWidth(const char* text, size_t length);

 private:
  bool HasTarget() const;
  RECT TargetRect() const { return {0, 0, target_.width, target_.height}; }
  void FillRect(const RECT& r, uint32_t colour);
  void DrawGlyph(const GlyphImage& g, int32_t penX, int32_t baseline, const RECT& clip);
  // Blends the part r (inside the target) of a coverage map whose top-left
  // corner is at (left, top), pixel by pixel.
  void BlendCoverage(const uint8_t* coverage, int32_t mapWidth, int64_t left, int64_t top, const RECT& r);
  // A coverage map with its top-left corner at (left, top), inside clip.
  void DrawCoverage(const uint8_t* coverage, int32_t mapWidth, int32_t mapHeight, bool solid, int64_t left,
                    int64_t top, const RECT& clip);

  std::shared_ptr<TextFont> font_;
  uint32_t textColour_ = 0;
  int32_t bkMode_ = TEXT_OPAQUE;
  uint32_t bkColour_ = 0xFFFFFF;
  bool smooth_ = false;
  PixelTarget target_;
};
