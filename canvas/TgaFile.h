#pragma once
// TGA files: 32-bit images with alpha and colour-keyed 24-bit images, raw or
// run-length encoded, read from a file image in memory into an alpha
// surface; alpha surfaces written as raw 32-bit files.
#include <cstddef>
#include <cstdint>

#include "interfaces/SurfaceDesc.h"

enum class TgaKind {
  Alpha32,      // 32 bits with alpha, bottom-left origin, types 2 and 10
  Keyed24,      // 24 bits; the first pixel's colour is transparent
  Unsupported,  // anything else: not read at all
};

struct TgaImage {
  const uint8_t* file;
  size_t size;
  TgaKind kind;
  bool runLength;
  int32_t width;
  int32_t height;
};

// The header fields; false when the file is shorter than its 18-byte header.
bool ReadTgaHeader(const void* file, size_t size, TgaImage& out);
// For a supported kind: sizes between 1 and the image limit and every pixel
// (raw data or run-length packets) inside the file.
bool TgaDataFits(const TgaImage& tga);
// Decodes into dst (already tga.width x tga.height), colour premultiplied.
void DecodeTga(const TgaImage& tga, const AlphaSurfaceDesc& dst);

// Writes a raw 32-bit bottom-up TGA; false when the file cannot be written.
bool WriteTga(const AlphaSurfaceDesc& src, const char* path);
