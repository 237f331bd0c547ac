#pragma once
// Writes pictures in the formats the client reads, with the same libraries
// it reads them with (libpng, libjpeg, giflib) and the drawing library's own
// BMP and TGA writers. Each writer throws std::runtime_error on failure.
#include <filesystem>

#include "tools/assetgen/Picture.h"

// How a BMP shows transparency: the client turns one colour (within a
// tolerance) into holes. Pixels under half opacity become the key colour and
// every other pixel is kept out of the key's range, so a picture never gets a
// hole it was not drawn with.
enum class BmpKey {
  Opaque,       // no key: composited over black
  Magenta,      // RGB(255,0,255): skins, keyed pictures
  Emotion,      // RGB(0,96,152): the chat emotion pictures
  GameEmotion,  // RGB(96,48,224): the speech-bubble emotion pictures
};

// level: zlib's 0..9; 9 packs smallest, 6 is several times faster for a
// few per cent more bytes.
void WritePngFile(const Picture& picture, const std::filesystem::path& path, int level = 9);
void WriteJpegFile(const Picture& picture, const std::filesystem::path& path, int quality = 90);
void WriteGifFile(const Picture& picture, const std::filesystem::path& path);
void WriteBmpFile(const Picture& picture, const std::filesystem::path& path, BmpKey key);
void WriteTgaFile(const Picture& picture, const std::filesystem::path& path);
void WriteCurFile(const Picture& picture, const std::filesystem::path& path, int hotX, int hotY);

// The RGB565 value a BMP pixel becomes (what the client sees), for tests of
// the key rules.
uint16_t BmpPixel565(Rgba c, BmpKey key);
