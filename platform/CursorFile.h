#pragma once
// Windows cursor files (.cur): the first picture of the file with its hot
// spot, as straight RGBA bytes. Reads 32-bit BGRA pictures (alpha from the
// pixels, or from the AND mask when every alpha byte is 0), 1-, 4-, 8- and
// 24-bit pictures with their AND mask, and PNG-compressed pictures.
// No window-system code here: CursorImage.h turns the result into a cursor.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct CursorFile {
  int width = 0;
  int height = 0;
  int hotX = 0;  // the pixel that is the pointer's position, inside the picture
  int hotY = 0;
  // R, G, B, A bytes per pixel, rows top-down, width * height * 4 bytes.
  std::vector<uint8_t> rgba;
};

// Pictures larger than this per side are refused (cursors are 32 x 32 or 48 x 48).
constexpr int kMaxCursorSide = 256;

// Decodes size bytes of a .cur file. On failure out is empty, the result
// false and *error says why; nothing is read outside data + size.
bool DecodeCursorFile(const uint8_t* data, size_t size, CursorFile* out, std::string* error = nullptr);
