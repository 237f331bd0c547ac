#include "canvas/TgaFile.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "canvas/BmpFile.h"
#include "canvas/Drawing.h"
#include "canvas/PixelMath.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

namespace {

constexpr size_t kHeaderSize = 18;

// Walks the pixels of the data in file order, raw or as run-length packets
// (a header byte with bit 7 set: one pixel repeated (h & 0x7F) + 1 times;
// otherwise h + 1 literal pixels; packets may cross row ends). Every read is
// checked: Next gives null once the data ends early.
class TgaPixels {
 public:
  TgaPixels(const TgaImage& tga, int bytesPerPixel)
      : file_(tga.file), size_(tga.size), bpp_(size_t(bytesPerPixel)), runLength_(tga.runLength) {}

  const uint8_t* Next() {
    if (!runLength_) return Take();
    if (left_ == 0) {
      if (pos_ >= size_) return nullptr;
      const uint8_t h = file_[pos_++];
      repeat_ = (h & 0x80) != 0;
      left_ = (h & 0x7F) + 1;
      if (repeat_ && (pixel_ = Take()) == nullptr) return nullptr;
    }
    --left_;
    return repeat_ ? pixel_ : Take();
  }

 private:
  const uint8_t* Take() {
    if (bpp_ > size_ - pos_) return nullptr;
    const uint8_t* p = file_ + pos_;
    pos_ += bpp_;
    return p;
  }

  const uint8_t* file_;
  size_t size_;
  size_t bpp_;
  bool runLength_;
  size_t pos_ = kHeaderSize;
  int left_ = 0;
  bool repeat_ = false;
  const uint8_t* pixel_ = nullptr;
};

int BytesPerPixel(const TgaImage& tga) { return tga.kind == TgaKind::Alpha32 ? 4 : 3; }

// A 32-bit pixel's colour taken as composited over the matte colour m, turned
// into premultiplied colour over black.
uint32_t Unmatte(uint32_t c, uint32_t a, uint32_t m) {
  const int32_t v = int32_t(c) - int32_t((256 - a) * m / 256);
  return uint32_t(std::clamp<int32_t>(v, 0, int32_t(a)));
}

}  // namespace

bool ReadTgaHeader(const void* file, size_t size, TgaImage& out) {
  if (file == nullptr) return false;
  ByteReader r(file, size);
  r.Seek(2);
  const uint8_t type = r.U8();
  r.Seek(12);
  const uint16_t width = r.U16();
  const uint16_t height = r.U16();
  const uint8_t bits = r.U8();
  const uint8_t descriptor = r.U8();
  if (!r.Ok()) return false;
  TgaKind kind = TgaKind::Unsupported;
  bool runLength = false;
  if ((type == 2 || type == 10) && bits == 32 && descriptor <= 63 && (descriptor & 0x20) == 0) {
    kind = TgaKind::Alpha32;
    runLength = type == 10;
  } else if (bits == 24) {
    kind = TgaKind::Keyed24;
    runLength = type != 2;
  }
  out = TgaImage{static_cast<const uint8_t*>(file), size, kind, runLength, width, height};
  return true;
}

bool TgaDataFits(const TgaImage& tga) {
  if (tga.kind == TgaKind::Unsupported) return false;
  if (tga.width < 1 || tga.height < 1 || tga.width > MAX_IMAGE_SIDE || tga.height > MAX_IMAGE_SIDE) return false;
  const uint64_t count = uint64_t(tga.width) * uint64_t(tga.height);
  if (!tga.runLength) return kHeaderSize + count * uint64_t(BytesPerPixel(tga)) <= tga.size;
  TgaPixels pixels(tga, BytesPerPixel(tga));
  for (uint64_t i = 0; i < count; ++i)
    if (pixels.Next() == nullptr) return false;
  return true;
}

void DecodeTga(const TgaImage& tga, const AlphaSurfaceDesc& dst) {
  const int bpp = BytesPerPixel(tga);
  TgaPixels pixels(tga, bpp);
  const uint8_t* first = pixels.Next();
  // 32 bits: the matte is the first pixel's colour when it is transparent.
  // 24 bits: the first pixel's colour is the key.
  uint8_t ref[3] = {first[0], first[1], first[2]};
  if (tga.kind == TgaKind::Alpha32 && first[3] != 0) ref[0] = ref[1] = ref[2] = 0;
  const uint8_t* p = first;
  for (int32_t fileRow = 0; fileRow < tga.height; ++fileRow) {
    const int32_t y = tga.height - 1 - fileRow;
    uint16_t* out = draw::Row(dst, y);
    uint8_t* alpha = draw::AlphaRow(dst, y);
    for (int32_t x = 0; x < tga.width; ++x, p = pixels.Next()) {
      const uint32_t b = p[0], g = p[1], r = p[2];
      if (tga.kind == TgaKind::Keyed24) {
        const bool key = p[0] == ref[0] && p[1] == ref[1] && p[2] == ref[2];
        out[x] = key ? 0 : pixel::From888(r, g, b);
        alpha[x] = key ? 0 : 255;
        continue;
      }
      const uint32_t a = p[3];
      if (a == 0) out[x] = 0;
      else if (a == 255) out[x] = pixel::From888(r, g, b);
      else out[x] = pixel::From888(Unmatte(r, a, ref[2]), Unmatte(g, a, ref[1]), Unmatte(b, a, ref[0]));
      alpha[x] = uint8_t(a);
    }
  }
}

bool WriteTga(const AlphaSurfaceDesc& src, const char* path) {
  if (path == nullptr || src.width <= 0 || src.height <= 0 || src.width > 0xFFFF || src.height > 0xFFFF)
    return false;
  std::vector<uint8_t> bytes;
  bytes.reserve(kHeaderSize + size_t(src.width) * src.height * 4);
  ByteWriter w(bytes);
  w.Zeros(2);
  w.U8(2);  // raw true-colour
  w.Zeros(9);
  w.U16(uint16_t(src.width));
  w.U16(uint16_t(src.height));
  w.U8(32);
  w.U8(8);  // eight alpha bits, bottom-left origin
  // A zero field stays 0; any other is widened with its low bits set.
  auto widen = [](uint32_t field, int shift, uint32_t fill) { return uint8_t(field ? field << shift | fill : 0); };
  for (int32_t y = src.height - 1; y >= 0; --y) {
    const uint16_t* row = draw::Row(src, y);
    const uint8_t* alpha = draw::AlphaRow(src, y);
    for (int32_t x = 0; x < src.width; ++x) {
      const uint16_t c = row[x];
      w.U8(widen(c & 31, 3, 7));
      w.U8(widen((c >> 5) & 63, 2, 3));
      w.U8(widen(c >> 11, 3, 7));
      w.U8(alpha[x]);
    }
  }
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && written;
}
