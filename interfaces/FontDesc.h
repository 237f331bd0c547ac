#pragma once
// The description of a text font, the font handle that crosses from the client
// into the canvas library (IGlyphFont::Open takes a pointer to one). A plain
// record, so each side opens its own font from it.
#include <cstdint>

struct FontDesc {
  int32_t height;     // pixels: negative = character (em) height, positive = cell
                      // height (ascent + descent), 0 = the default 12-pixel font
  int32_t weight;     // 100..900; 700 is bold, 0 means normal (400)
  char faceName[32];  // GBK, zero-terminated; trailing blanks are ignored
};
