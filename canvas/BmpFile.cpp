/*
 * Decodes BMP data held in memory into 565 pixels or an opacity plane, and writes a surface out as
 * a 24-bit BMP. ReadBmpHeader only collects the fields; the decoders do no bounds checks, so
 * BmpDataFits must have passed and the target must be at least as large as the image. For a
 * picture with opacity, DecodeBmpOpacity has to run before DecodeBmpColour, which takes the
 * finished plane as input.
 */
#include "canvas/BmpFile.h"

#include <cstdio>
#include <vector>

#include "canvas/Drawing.h"
#include "canvas/PixelMath.h"
#include "canvas/Premultiply.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

// Field offsets in the file (BITMAPFILEHEADER followed by BITMAPINFOHEADER).
namespace {
constexpr size_t kDataOffsetAt = 10;
constexpr size_t kInfoAt = 14;
constexpr size_t kWidthAt = 18;
constexpr size_t kHeightAt = 22;
constexpr size_t kBitCountAt = 28;
constexpr size_t kClrUsedAt = 46;

// Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4 words, so
// 16 bytes. The 64-bit arithmetic keeps large widths from overflowing.
uint64_t RowSize(const BmpImage& bmp) { return (uint64_t(bmp.width) * bmp.bitCount + 31) / 32 * 4; }
uint64_t PaletteOffset(const BmpImage& bmp) { return uint64_t(kInfoAt) + bmp.headerSize; }

// The file row that holds surface row y: rows are stored bottom-up.
const uint8_t* FileRow(const BmpImage& bmp, int32_t y) {
  return bmp.file + bmp.dataOffset + uint64_t(bmp.height - 1 - y) * RowSize(bmp);
}
}  // namespace

// The fields are read first and the reader's state is tested once at the end, so out is written
// only on success. It keeps a pointer to the file's bytes, which must stay alive until decoding is
// done.
bool ReadBmpHeader(const void* file, size_t size, BmpImage& out) {
  if (file == nullptr) return false;
  ByteReader r(file, size);
  const uint16_t magic = r.U16();
  r.Seek(kDataOffsetAt);
  const uint32_t dataOffset = r.U32();
  const uint32_t headerSize = r.U32();
  r.Seek(kWidthAt);
  const int32_t width = r.I32();
  r.Seek(kHeightAt);
  const int32_t height = r.I32();
  r.Seek(kBitCountAt);
  const uint16_t bitCount = r.U16();
  r.Seek(kClrUsedAt);
  const uint32_t clrUsed = r.U32();
  if (!r.Ok() || magic != 0x4D42) return false;
  // A colour count of 0 stands for the full palette of 256 entries.
  out = BmpImage{static_cast<const uint8_t*>(file), size, dataOffset, headerSize, width, height, bitCount,
                 clrUsed == 0 ? 256u : clrUsed};
  return true;
}

// A negative height, which BMP uses for rows stored top-down, is refused here; FileRow relies on
// that.
bool BmpDimensionsOk(const BmpImage& bmp) {
  return bmp.width >= 1 && bmp.height >= 1 && bmp.width <= MAX_IMAGE_SIDE && bmp.height <= MAX_IMAGE_SIDE;
}

bool BmpColourSupported(uint16_t bitCount) { return bitCount == 8 || bitCount == 16 || bitCount == 24; }

// Passes bit counts the colour decoder cannot handle, so BmpColourSupported has to be asked as
// well.
bool BmpDataFits(const BmpImage& bmp) {
  if (!BmpDimensionsOk(bmp) || bmp.bitCount < 1 || bmp.bitCount > 32) return false;
  if (bmp.bitCount == 8) {
    // Indices are bytes: a palette claiming more than 256 entries is malformed.
    if (bmp.paletteEntries > 256 || PaletteOffset(bmp) + uint64_t(bmp.paletteEntries) * 4 > bmp.size) return false;
  }
  // The last row's padding may be missing; its pixels may not.
  const uint64_t lastRowBytes = (uint64_t(bmp.width) * bmp.bitCount + 7) / 8;
  // For 5 x 2 pixels of 24 bits at offset 54 this asks for 54 + 16 + 15 = 85 bytes, one less than
  // with full padding.
  return uint64_t(bmp.dataOffset) + RowSize(bmp) * uint64_t(bmp.height - 1) + lastRowBytes <= bmp.size;
}

// Any bit count other than 8 or 16 is read as 24, so the caller must have ruled out the rest. A
// null opacity leaves the colours unscaled.
void DecodeBmpColour(const BmpImage& bmp, const SurfaceDesc& dst, const AlphaSurfaceDesc* opacity) {
  // Palette entries beyond the file's count stay black.
  uint16_t palette[256] = {};
  if (bmp.bitCount == 8) {
    const uint8_t* p = bmp.file + PaletteOffset(bmp);
    for (uint32_t i = 0; i < bmp.paletteEntries; ++i, p += 4)
      palette[i] = pixel::FromRgbWord(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16);
  }
  for (int32_t y = 0; y < bmp.height; ++y) {
    const uint8_t* in = FileRow(bmp, y);
    uint16_t* out = draw::Row(dst, y);
    const uint8_t* alpha = opacity ? draw::AlphaRow(*opacity, y) : nullptr;
    for (int32_t x = 0; x < bmp.width; ++x) {
      uint16_t c;
      if (bmp.bitCount == 8) {
        c = palette[in[x]];
      } else if (bmp.bitCount == 16) {
        // The file's word is taken as a 565 pixel as it stands, low byte first.
        c = uint16_t(in[2 * x] | in[2 * x + 1] << 8);
      } else {
        const uint8_t* p = in + 3 * x;
        uint32_t b = p[0], g = p[1], r = p[2];
        const uint32_t a = alpha ? alpha[x] : 255;
        // Scaling before the cut to 565 loses less precision. 255 would change nothing, and 0 is
        // turned to black below.
        if (a != 0 && a != 255) {
          // 24-bit colour is premultiplied on its 8-bit channels.
          r = pixel::Premultiply8(r, a);
          g = pixel::Premultiply8(g, a);
          b = pixel::Premultiply8(b, a);
        }
        c = pixel::FromRgbWord(b | g << 8 | r << 16);
      }
      if (alpha) {
        const uint32_t a = alpha[x];
        // The 24-bit case is left out of the scaling that follows, since it would be multiplied by
        // its opacity twice.
        if (a == 0) c = 0;
        else if (a != 255 && bmp.bitCount != 24) c = pixel::Premultiply565(c, a);
      }
      out[x] = c;
    }
  }
}

// Needs 8-bit indices, which LoadBmpPair checks. The opacity is the first byte, blue, of the
// palette entry: a pixel of 7 whose entry begins with 200 gets 200. Indices past the file's
// palette become fully transparent.
void DecodeBmpOpacity(const BmpImage& bmp, const AlphaSurfaceDesc& dst) {
  uint8_t opacity[256] = {};
  const uint8_t* p = bmp.file + PaletteOffset(bmp);
  for (uint32_t i = 0; i < bmp.paletteEntries; ++i, p += 4) opacity[i] = p[0];
  for (int32_t y = 0; y < bmp.height; ++y) {
    const uint8_t* in = FileRow(bmp, y);
    uint8_t* out = draw::AlphaRow(dst, y);
    for (int32_t x = 0; x < bmp.width; ++x) out[x] = opacity[in[x]];
  }
}

bool WriteBmp(const SurfaceDesc& src, const char* path) {
  if (path == nullptr || src.width <= 0 || src.height <= 0) return false;
  // Five pixels take 15 bytes, rounded up to 16; the loop below pads each row with the same
  // difference.
  const uint32_t rowSize = (3 * uint32_t(src.width) + 3) & ~3u;
  std::vector<uint8_t> bytes;
  bytes.reserve(54 + size_t(rowSize) * src.height);
  ByteWriter w(bytes);
  w.U16(0x4D42);
  // The 54 bytes are the 14 of the file header and the 40 of the info header, and also the offset
  // of the pixels.
  w.U32(uint32_t(src.height) * rowSize + 54);
  w.U16(0);
  w.U16(0);
  w.U32(54);
  w.U32(40);
  w.I32(src.width);
  w.I32(src.height);
  w.U16(1);
  w.U16(24);
  w.U32(0);  // no compression
  w.U32(0);  // image size
  w.I32(72);
  w.I32(72);
  w.U32(0);
  w.U32(0);
  // The bottom row is written first, to go with the positive height in the header.
  for (int32_t y = src.height - 1; y >= 0; --y) {
    const uint16_t* row = draw::Row(src, y);
    for (int32_t x = 0; x < src.width; ++x) {
      w.U8(pixel::Blue8(row[x]));
      w.U8(pixel::Green8(row[x]));
      w.U8(pixel::Red8(row[x]));
    }
    w.Zeros(rowSize - 3 * uint32_t(src.width));
  }
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close stands first so that it also happens after a short write, and its result counts
  // because buffered bytes may fail to reach the disk only then.
  return std::fclose(f) == 0 && written;
}
