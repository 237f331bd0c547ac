#pragma once
// Windows BMP files: reading a file image held in memory into a surface, and
// writing a surface as a 24-bit file. Every field is bounds-checked against
// the file's length before a pixel is read.
#include <cstddef>
#include <cstdint>

#include "interfaces/SurfaceDesc.h"

// Files with more pixels than this per side are refused as absurd.
constexpr int32_t MAX_IMAGE_SIDE = 16384;

struct BmpImage {
  const uint8_t* file;
  size_t size;
  uint32_t dataOffset;
  uint32_t headerSize;  // biSize: the palette follows the info header
  int32_t width;
  int32_t height;  // rows bottom-up; only positive heights are read
  uint16_t bitCount;
  uint32_t paletteEntries;  // biClrUsed, or 256 when that is 0
};

// The "BM" signature and the header fields; false when either is missing.
bool ReadBmpHeader(const void* file, size_t size, BmpImage& out);
// Width and height between 1 and MAX_IMAGE_SIDE.
bool BmpDimensionsOk(const BmpImage& bmp);
// 8, 16 and 24 bits per pixel are read.
bool BmpColourSupported(uint16_t bitCount);
// The palette (8 bits: at most 256 entries) and every pixel row lie inside
// the file, for any bit count from 1 to 32: a file that does not hold the
// pixels it claims is refused before a surface of its size is made.
bool BmpDataFits(const BmpImage& bmp);

// Decodes the rows into dst (already bmp.width x bmp.height). With opacity,
// each pixel is premultiplied by its alpha byte as the alpha loaders store it.
void DecodeBmpColour(const BmpImage& bmp, const SurfaceDesc& dst, const AlphaSurfaceDesc* opacity);
// An 8-bit file's palette blue bytes as opacities, into dst's alpha plane.
void DecodeBmpOpacity(const BmpImage& bmp, const AlphaSurfaceDesc& dst);

// Writes a 24-bit bottom-up BMP; false when the file cannot be written.
bool WriteBmp(const SurfaceDesc& src, const char* path);
