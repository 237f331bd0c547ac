#pragma once
// One entry for the four picture readers: decode, then touch every output
// byte so that a wrong size or an uninitialised pixel shows under the
// sanitizers. The unit tests run the checked-in seeds through the same entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CursorFile.h"
#include "platform/GifDecoder.h"
#include "platform/JpegDecoder.h"
#include "platform/PngDecoder.h"

#include <zlib.h>

enum class FuzzedImage { Png, Jpeg, Gif, Cursor };

// Smaller than the program's limits so that each run stays fast; the limits
// themselves are covered by unit tests.
inline ImageLimits FuzzLimits() {
  ImageLimits limits;
  limits.maxSide = 4096;
  limits.maxPixels = int64_t(1) << 20;
  return limits;
}

// Mutated PNG files almost always fail their chunk checksums, which would
// keep the fuzzer at the first chunk; the harness writes the right checksums
// into its copy so that mutations reach the chunk and picture decoding.
inline void FixPngChecksums(std::vector<uint8_t>& b) {
  size_t at = 8;
  while (at + 12 <= b.size()) {
    const uint32_t length = uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
    if (length > b.size() - at - 12) break;
    const uint32_t crc = uint32_t(crc32(crc32(0, nullptr, 0), &b[at + 4], uInt(length + 4)));
    for (int i = 0; i < 4; ++i) b[at + 8 + length + size_t(i)] = uint8_t(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

inline uint32_t TouchImage(const DecodedImage& image) {
  uint32_t sum = 0;
  if (image.colour.size() != size_t(image.width) * size_t(image.height) || image.alpha.size() != image.colour.size())
    __builtin_trap();
  for (uint32_t c : image.colour) sum += c;
  for (uint8_t a : image.alpha) sum += a;
  return sum;
}

inline int FuzzOneImage(FuzzedImage kind, const uint8_t* data, size_t size) {
  // A private copy of exactly size bytes, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  if (kind == FuzzedImage::Png) FixPngChecksums(bytes);
  std::string error;
  volatile uint32_t sink = 0;
  switch (kind) {
    case FuzzedImage::Png: {
      DecodedImage image;
      if (DecodePng(bytes.data(), bytes.size(), &image, &error, FuzzLimits())) sink = TouchImage(image);
      break;
    }
    case FuzzedImage::Jpeg: {
      DecodedImage image;
      if (DecodeJpeg(bytes.data(), bytes.size(), &image, &error, FuzzLimits())) sink = TouchImage(image);
      break;
    }
    case FuzzedImage::Gif: {
      std::vector<GifFrame> frames;
      if (DecodeGifFrames(bytes.data(), bytes.size(), &frames, &error, FuzzLimits(), 64))
        for (const GifFrame& f : frames) sink = sink + TouchImage(f.image);
      break;
    }
    case FuzzedImage::Cursor: {
      CursorFile cursor;
      if (DecodeCursorFile(bytes.data(), bytes.size(), &cursor, &error)) {
        if (cursor.rgba.size() != size_t(cursor.width) * size_t(cursor.height) * 4 || cursor.hotX >= cursor.width ||
            cursor.hotY >= cursor.height)
          __builtin_trap();
        uint32_t sum = 0;
        for (uint8_t b : cursor.rgba) sum += b;
        sink = sum;
      }
      break;
    }
  }
  (void)sink;
  return 0;
}
