#pragma once
// The measures of a text font, in pixels, as the widget kit lays text out
// with them.
#include <cstdint>

struct TextMetrics {
  int32_t tmHeight;           // cell height: ascent + descent
  int32_t tmAscent;           // baseline below the cell's top
  int32_t tmDescent;          // cell's bottom below the baseline
  int32_t tmInternalLeading;  // cell height minus the character (em) height
  int32_t tmExternalLeading;  // extra space the font suggests between lines
  int32_t tmAveCharWidth;     // width of a typical Latin character
  int32_t tmMaxCharWidth;     // widest advance
  int32_t tmWeight;           // 400 normal, 700 bold
};

struct TextSize {
  int32_t cx;
  int32_t cy;
};
