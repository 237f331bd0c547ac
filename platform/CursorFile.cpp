#include "platform/CursorFile.h"

#include <cstring>

#include "platform/ByteReader.h"
#include "platform/PngDecoder.h"

namespace {
// File layout (little-endian):
//   directory  reserved u16 = 0, type u16 = 2 (cursor), count u16
//   entries    count x 16 bytes: width u8, height u8, colours u8, reserved u8,
//              hotX u16, hotY u16, bytes u32, offset u32 (from the file start)
//   picture    a BITMAPINFOHEADER (height = 2 x picture height), the palette
//              for 1/4/8 bits (B, G, R, 0 each), the colour rows, then the
//              1-bit AND mask rows; rows bottom-up, each padded to 4 bytes.
//              Or a whole PNG file.
constexpr size_t kDirectorySize = 6;
constexpr size_t kEntrySize = 16;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kBiRgb = 0;

bool Fail(CursorFile* out, std::string* error, const char* why) {
  *out = CursorFile{};
  if (error) *error = why;
  return false;
}

bool DecodePngPicture(const uint8_t* data, size_t size, CursorFile* out, std::string* error) {
  DecodedImage image;
  ImageLimits limits;
  limits.maxSide = kMaxCursorSide;
  std::string why;
  if (!DecodePng(data, size, &image, &why, limits)) return Fail(out, error, ("cursor PNG: " + why).c_str());
  out->width = image.width;
  out->height = image.height;
  out->rgba.resize(size_t(image.width) * size_t(image.height) * 4);
  for (size_t i = 0; i < image.colour.size(); ++i) {
    const uint32_t c = image.colour[i];
    out->rgba[i * 4 + 0] = uint8_t(c >> 16);
    out->rgba[i * 4 + 1] = uint8_t(c >> 8);
    out->rgba[i * 4 + 2] = uint8_t(c);
    out->rgba[i * 4 + 3] = image.alpha[i];
  }
  return true;
}

bool DecodeDibPicture(const uint8_t* data, size_t size, CursorFile* out, std::string* error) {
  ByteReader in(data, size);
  const uint32_t headerSize = in.U32();
  const int32_t width = in.I32();
  const int32_t doubleHeight = in.I32();
  const uint16_t planes = in.U16();
  const uint16_t bits = in.U16();
  const uint32_t compression = in.U32();
  in.Skip(12);
  const uint32_t coloursUsed = in.U32();
  if (!in.Ok()) return Fail(out, error, "cursor picture header cut short");
  if (headerSize < kInfoHeaderSize || headerSize > size) return Fail(out, error, "bad cursor picture header size");
  if (planes > 1 || compression != kBiRgb) return Fail(out, error, "unsupported cursor picture encoding");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32)
    return Fail(out, error, "unsupported cursor colour depth");
  if (width <= 0 || width > kMaxCursorSide || doubleHeight <= 0 || doubleHeight % 2 != 0 ||
      doubleHeight / 2 > kMaxCursorSide)
    return Fail(out, error, "cursor picture size out of range");
  const int height = doubleHeight / 2;

  size_t paletteSize = 0;
  if (bits <= 8) {
    const uint32_t full = 1u << bits;
    if (coloursUsed > full) return Fail(out, error, "cursor palette too large");
    paletteSize = coloursUsed != 0 ? coloursUsed : full;
  }
  const size_t colourStride = (size_t(width) * bits + 31) / 32 * 4;
  const size_t maskStride = (size_t(width) + 31) / 32 * 4;
  const size_t paletteAt = headerSize;
  const size_t colourAt = paletteAt + paletteSize * 4;
  const size_t maskAt = colourAt + colourStride * size_t(height);
  const size_t end = maskAt + maskStride * size_t(height);
  // 32-bit pictures carry their own alpha; a missing AND mask is tolerated there.
  const bool haveMask = end <= size;
  if (maskAt > size || (!haveMask && bits != 32)) return Fail(out, error, "cursor picture cut short");

  const uint8_t* palette = data + paletteAt;
  auto maskBit = [&](int x, int row) {
    if (!haveMask) return false;
    const uint8_t* m = data + maskAt + size_t(row) * maskStride;
    return ((m[x >> 3] >> (7 - (x & 7))) & 1) != 0;
  };

  out->width = width;
  out->height = height;
  out->rgba.assign(size_t(width) * size_t(height) * 4, 0);
  bool anyAlpha = false;
  for (int row = 0; row < height; ++row) {
    const uint8_t* src = data + colourAt + size_t(row) * colourStride;
    uint8_t* dst = &out->rgba[size_t(height - 1 - row) * size_t(width) * 4];
    for (int x = 0; x < width; ++x) {
      uint8_t b = 0, g = 0, r = 0, a = 255;
      if (bits == 32) {
        b = src[x * 4];
        g = src[x * 4 + 1];
        r = src[x * 4 + 2];
        a = src[x * 4 + 3];
        anyAlpha = anyAlpha || a != 0;
      } else if (bits == 24) {
        b = src[x * 3];
        g = src[x * 3 + 1];
        r = src[x * 3 + 2];
      } else {
        const size_t bitPos = size_t(x) * bits;
        const unsigned shift = unsigned(8 - bits - bitPos % 8);
        const size_t index = (src[bitPos / 8] >> shift) & ((1u << bits) - 1);
        if (index < paletteSize) {
          b = palette[index * 4];
          g = palette[index * 4 + 1];
          r = palette[index * 4 + 2];
        }
      }
      dst[x * 4] = r;
      dst[x * 4 + 1] = g;
      dst[x * 4 + 2] = b;
      dst[x * 4 + 3] = a;
    }
  }
  if (bits == 32 && anyAlpha) return true;

  // Opacity from the AND mask: 0 = opaque; 1 = screen shows through (with a
  // black colour) or screen inverted (any other colour). A colour cursor cannot
  // invert, so inverting pixels are drawn opaque black, which keeps them visible.
  for (int row = 0; row < height; ++row) {
    uint8_t* dst = &out->rgba[size_t(height - 1 - row) * size_t(width) * 4];
    for (int x = 0; x < width; ++x) {
      uint8_t* p = dst + x * 4;
      if (!maskBit(x, row)) {
        p[3] = 255;
      } else if (p[0] == 0 && p[1] == 0 && p[2] == 0) {
        p[3] = 0;
      } else {
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
      }
    }
  }
  return true;
}
}  // namespace

bool DecodeCursorFile(const uint8_t* data, size_t size, CursorFile* out, std::string* error) {
  *out = CursorFile{};
  if (data == nullptr) return Fail(out, error, "no cursor data");
  ByteReader in(data, size);
  const uint16_t reserved = in.U16();
  const uint16_t type = in.U16();
  const uint16_t count = in.U16();
  if (!in.Ok()) return Fail(out, error, "cursor file cut short");
  if (reserved != 0 || type != 2) return Fail(out, error, "not a cursor file");
  if (count == 0) return Fail(out, error, "cursor file without pictures");
  if (kDirectorySize + size_t(count) * kEntrySize > size) return Fail(out, error, "cursor directory cut short");

  in.Skip(4);  // width, height, colours, reserved: the picture header says the same
  const uint16_t hotX = in.U16();
  const uint16_t hotY = in.U16();
  const uint32_t bytes = in.U32();
  const uint32_t offset = in.U32();
  if (!in.Ok()) return Fail(out, error, "cursor directory cut short");
  if (offset < kDirectorySize + kEntrySize || offset > size || bytes > size - offset || bytes == 0)
    return Fail(out, error, "cursor picture outside the file");

  const uint8_t* picture = data + offset;
  static constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const bool png = bytes >= 8 && std::memcmp(picture, kPngSignature, 8) == 0;
  if (!(png ? DecodePngPicture(picture, bytes, out, error) : DecodeDibPicture(picture, bytes, out, error)))
    return false;
  if (hotX >= out->width || hotY >= out->height) return Fail(out, error, "cursor hot spot outside the picture");
  out->hotX = hotX;
  out->hotY = hotY;
  return true;
}
