#pragma once
// Picture files made in the tests with the same libraries the client reads
// them with (libpng, libjpeg, giflib), plus .cur files written byte by byte.
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// rgba: width * height * 4 bytes. colourType: PNG_COLOR_TYPE_RGBA, _RGB,
// _GRAY, _GRAY_ALPHA or _PALETTE (palette built from the first 256 colours).
Bytes EncodePng(const std::vector<uint8_t>& rgba, int width, int height, int colourType, bool interlaced = false);
// The same as 16-bit RGBA, each value v stored as v * 257.
Bytes EncodePng16(const std::vector<uint8_t>& rgba, int width, int height);

// rgb: width * height * 3 bytes.
Bytes EncodeJpeg(const std::vector<uint8_t>& rgb, int width, int height, int quality, bool progressive = false);

struct GifFrameFixture {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width * height
  int transparent = -1;
  int disposal = 0;
  int delayCs = 0;
  bool interlaced = false;
};
// palette: up to 256 RGB triples (padded to a power of two).
Bytes EncodeGif(int screenW, int screenH, const std::vector<uint8_t>& paletteRgb, int background,
                const std::vector<GifFrameFixture>& frames);

// A one-picture .cur file. bits 32: rgba used as BGRA pixels with its alpha;
// bits 1/4/8: indices into palette (B, G, R, 0 quads); mask: one byte per
// pixel, nonzero = AND bit set (transparent).
struct CurFixture {
  int width = 32, height = 32, bits = 32;
  int hotX = 0, hotY = 0;
  std::vector<uint8_t> rgba;      // for 32 bits: R, G, B, A per pixel
  std::vector<uint8_t> indices;   // for 1/4/8 bits
  std::vector<uint8_t> paletteBgr0;
  std::vector<uint8_t> mask;      // width * height, nonzero = transparent
  bool writeMask = true;
};
Bytes EncodeCur(const CurFixture& fixture);

// Writes bytes to a file (creating folders); false on failure.
bool WriteBytes(const std::string& path, const Bytes& bytes);

// The CRC a PNG chunk carries (type + data), for patching headers in tests.
uint32_t PngChunkCrc(const uint8_t* typeAndData, size_t size);
