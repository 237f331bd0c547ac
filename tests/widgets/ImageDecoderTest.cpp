// The PNG, JPEG and GIF decoders on pictures made with the writing side of
// the same libraries, and on damaged copies of them.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <functional>
#include <random>

#include "ImageFixtures.h"
#include "platform/GifDecoder.h"
#include "platform/JpegDecoder.h"
#include "platform/PngDecoder.h"

namespace {
std::vector<uint8_t> RandomRgba(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (auto& b : rgba) b = uint8_t(rng());
  return rgba;
}

using Decoder = std::function<bool(const uint8_t*, size_t, DecodedImage*, std::string*)>;

// Every cut of a valid file fails cleanly (ASan checks the reads), except the
// few lengths at which the file is still complete.
void ExpectEveryCutRefused(const Bytes& file, const Decoder& decode, size_t tolerated) {
  size_t accepted = 0;
  for (size_t n = 0; n < file.size(); ++n) {
    // The cut copy lives in a buffer of exactly n bytes, so any read past it is caught.
    Bytes cut(file.begin(), file.begin() + long(n));
    DecodedImage image;
    std::string error;
    if (decode(cut.data(), cut.size(), &image, &error)) {
      ++accepted;
    } else {
      EXPECT_TRUE(image.Empty()) << "cut at " << n;
      EXPECT_FALSE(error.empty()) << "cut at " << n;
    }
  }
  EXPECT_LE(accepted, tolerated);
}
}  // namespace

TEST(PngDecoder, EveryColourTypeGivesTheSameStraightRgba) {
  const int w = 13, h = 7;
  std::vector<uint8_t> rgba = RandomRgba(w, h, 1);
  struct Case {
    const char* name;
    int type;
    bool interlaced;
  };
  const Case cases[] = {{"rgba", PNG_COLOR_TYPE_RGBA, false},     {"rgba interlaced", PNG_COLOR_TYPE_RGBA, true},
                        {"rgb", PNG_COLOR_TYPE_RGB, false},       {"gray", PNG_COLOR_TYPE_GRAY, false},
                        {"gray+alpha", PNG_COLOR_TYPE_GRAY_ALPHA, false}, {"palette", PNG_COLOR_TYPE_PALETTE, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedImage image;
    const Bytes file = EncodePng(rgba, w, h, c.type, c.interlaced);
    ASSERT_TRUE(DecodePng(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        uint32_t colour = uint32_t(p[0]) << 16 | p[1] << 8 | p[2];
        uint8_t alpha = p[3];
        if (c.type == PNG_COLOR_TYPE_GRAY || c.type == PNG_COLOR_TYPE_GRAY_ALPHA) colour = p[0] * 0x010101u;
        if (c.type == PNG_COLOR_TYPE_RGB || c.type == PNG_COLOR_TYPE_GRAY) alpha = 255;
        ASSERT_EQ(image.ColourAt(x, y), colour) << x << "," << y;
        ASSERT_EQ(image.AlphaAt(x, y), alpha) << x << "," << y;
      }
    }
  }
}

TEST(PngDecoder, SixteenBitSamplesKeepTheirValue) {
  // Opaque pixels: libpng composes translucent 16-bit pixels in linear light,
  // so only opaque ones come back byte for byte.
  std::vector<uint8_t> rgba = RandomRgba(9, 4, 11);
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  const Bytes file = EncodePng16(rgba, 9, 4);
  DecodedImage image;
  ASSERT_TRUE(DecodePng(file.data(), file.size(), &image));
  for (int i = 0; i < 36; ++i) {
    const uint8_t* p = &rgba[size_t(i) * 4];
    ASSERT_EQ(image.colour[size_t(i)], uint32_t(p[0]) << 16 | p[1] << 8 | p[2]) << i;
    ASSERT_EQ(image.alpha[size_t(i)], 255) << i;
  }
}

TEST(PngDecoder, DamagedFilesAreRefused) {
  const Bytes file = EncodePng(RandomRgba(20, 9, 2), 20, 9, PNG_COLOR_TYPE_RGBA);
  // The trailing IEND chunk (12 bytes) is not needed for the picture.
  ExpectEveryCutRefused(file, [](auto d, auto n, auto o, auto e) { return DecodePng(d, n, o, e); }, 12);

  // One flipped byte in the compressed data breaks the chunk's CRC.
  Bytes flipped = file;
  flipped[file.size() / 2] ^= 0x55;
  DecodedImage image;
  EXPECT_FALSE(DecodePng(flipped.data(), flipped.size(), &image));
  EXPECT_FALSE(DecodePng(nullptr, 0, &image));
}

TEST(PngDecoder, AbsurdSizesAreRefusedBeforeAllocating) {
  const Bytes file = EncodePng(RandomRgba(4, 4, 3), 4, 4, PNG_COLOR_TYPE_RGBA);
  // IHDR data starts at 16: width and height big-endian, CRC after 13 bytes.
  auto withSize = [&](uint32_t w, uint32_t h) {
    Bytes b = file;
    for (int i = 0; i < 4; ++i) {
      b[16 + i] = uint8_t(w >> (24 - 8 * i));
      b[20 + i] = uint8_t(h >> (24 - 8 * i));
    }
    const uint32_t crc = PngChunkCrc(&b[12], 17);
    for (int i = 0; i < 4; ++i) b[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return b;
  };
  const uint32_t sizes[][2] = {{16385, 1}, {1, 16385}, {16384, 16384}, {0x7FFFFFFF, 2}, {5000, 5000}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]));
    const Bytes b = withSize(s[0], s[1]);
    DecodedImage image;
    std::string error;
    EXPECT_FALSE(DecodePng(b.data(), b.size(), &image, &error));
    EXPECT_TRUE(image.Empty());
  }
}

TEST(JpegDecoder, DecodesCloseToTheOriginal) {
  const int w = 24, h = 16;
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
      p[0] = uint8_t(x * 10);
      p[1] = uint8_t(y * 15);
      p[2] = 128;
    }
  for (bool progressive : {false, true}) {
    SCOPED_TRACE(progressive ? "progressive" : "baseline");
    const Bytes file = EncodeJpeg(rgb, w, h, 95, progressive);
    DecodedImage image;
    ASSERT_TRUE(DecodeJpeg(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    int worst = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
        const uint32_t c = image.ColourAt(x, y);
        worst = std::max({worst, std::abs(int(c >> 16) - p[0]), std::abs(int((c >> 8) & 0xFF) - p[1]),
                          std::abs(int(c & 0xFF) - p[2])});
        ASSERT_EQ(image.AlphaAt(x, y), 255);
      }
    EXPECT_LE(worst, 12);
  }
}

TEST(JpegDecoder, DamagedFilesAreRefused) {
  std::vector<uint8_t> rgb(32 * 32 * 3);
  std::mt19937 rng(4);
  for (auto& b : rgb) b = uint8_t(rng());
  for (bool progressive : {false, true}) {
    const Bytes file = EncodeJpeg(rgb, 32, 32, 90, progressive);
    // Only the final end-of-image marker may be missing.
    ExpectEveryCutRefused(file, [](auto d, auto n, auto o, auto e) { return DecodeJpeg(d, n, o, e); }, 2);
  }
}

TEST(JpegDecoder, AbsurdSizesAreRefused) {
  const Bytes file = EncodeJpeg(std::vector<uint8_t>(8 * 8 * 3, 100), 8, 8, 90);
  // The frame header (FF C0) holds height and width big-endian after the precision byte.
  size_t sof = 0;
  for (size_t i = 2; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  ASSERT_NE(sof, 0u);
  const uint16_t sizes[][2] = {{16385, 8}, {8, 16385}, {0, 8}, {65535, 65535}};
  for (const auto& s : sizes) {
    Bytes b = file;
    b[sof + 5] = uint8_t(s[1] >> 8);
    b[sof + 6] = uint8_t(s[1]);
    b[sof + 7] = uint8_t(s[0] >> 8);
    b[sof + 8] = uint8_t(s[0]);
    DecodedImage image;
    EXPECT_FALSE(DecodeJpeg(b.data(), b.size(), &image)) << s[0] << "x" << s[1];
    EXPECT_TRUE(image.Empty());
  }
}

namespace {
const std::vector<uint8_t> kPalette = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 250, 250, 250};

GifFrameFixture Frame(int left, int top, int w, int h, uint32_t seed) {
  GifFrameFixture f;
  f.left = left;
  f.top = top;
  f.width = w;
  f.height = h;
  std::mt19937 rng(seed);
  f.indices.resize(size_t(w) * h);
  for (auto& i : f.indices) i = uint8_t(rng() % 5);
  return f;
}

uint32_t PaletteRgb(int i) {
  return uint32_t(kPalette[size_t(i) * 3]) << 16 | kPalette[size_t(i) * 3 + 1] << 8 | kPalette[size_t(i) * 3 + 2];
}
}  // namespace

TEST(GifDecoder, FirstFrameOnTheBackground) {
  for (bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    GifFrameFixture f = Frame(2, 1, 9, 11, 5);
    f.interlaced = interlaced;
    f.transparent = 4;
    const Bytes file = EncodeGif(12, 14, kPalette, 2, {f});
    DecodedImage image;
    ASSERT_TRUE(DecodeGif(file.data(), file.size(), &image));
    ASSERT_EQ(image.width, 12);
    ASSERT_EQ(image.height, 14);
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 2 && x < 11 && y >= 1 && y < 12;
        const int index = inside ? f.indices[size_t(y - 1) * 9 + size_t(x - 2)] : 2;
        // Transparent pixels show the background colour (index 2).
        ASSERT_EQ(image.ColourAt(x, y), PaletteRgb(index == 4 ? 2 : index)) << x << "," << y;
      }
  }
}

TEST(GifDecoder, FramesComposeWithTheirDisposal) {
  GifFrameFixture first = Frame(0, 0, 6, 6, 6);
  first.delayCs = 7;
  first.disposal = 2;  // back to the background afterwards
  GifFrameFixture second = Frame(3, 3, 3, 3, 7);
  second.transparent = 0;
  second.disposal = 3;  // back to what was there before
  GifFrameFixture third = Frame(0, 0, 2, 2, 8);
  const Bytes file = EncodeGif(6, 6, kPalette, 1, {first, second, third});
  std::vector<GifFrame> frames;
  ASSERT_TRUE(DecodeGifFrames(file.data(), file.size(), &frames));
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].delayMs, 70);
  // Frame 2: background (first was disposed) under the second's opaque pixels.
  // Frame 3: the second is undone, so background plus the third's 2 x 2 corner.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      ASSERT_EQ(frames[0].image.ColourAt(x, y), PaletteRgb(first.indices[size_t(y) * 6 + size_t(x)]));
      int second_index = 1;
      if (x >= 3 && y >= 3 && second.indices[size_t(y - 3) * 3 + size_t(x - 3)] != 0)
        second_index = second.indices[size_t(y - 3) * 3 + size_t(x - 3)];
      ASSERT_EQ(frames[1].image.ColourAt(x, y), PaletteRgb(second_index)) << x << "," << y;
      const int third_index = x < 2 && y < 2 ? third.indices[size_t(y) * 2 + size_t(x)] : 1;
      ASSERT_EQ(frames[2].image.ColourAt(x, y), PaletteRgb(third_index)) << x << "," << y;
    }
  // A frame budget smaller than the file fails.
  EXPECT_FALSE(DecodeGifFrames(file.data(), file.size(), &frames, nullptr, {}, 2));
  EXPECT_TRUE(frames.empty());
  // So does a pixel budget that holds two whole screens but not three.
  ImageLimits limits;
  limits.maxPixels = 6 * 6 * 2;
  EXPECT_FALSE(DecodeGifFrames(file.data(), file.size(), &frames, nullptr, limits));
  limits.maxPixels = 6 * 6 * 3;
  EXPECT_TRUE(DecodeGifFrames(file.data(), file.size(), &frames, nullptr, limits));
}

TEST(GifDecoder, FramesReachingOutsideTheScreenAreCut) {
  const Bytes file = EncodeGif(4, 4, kPalette, 0, {Frame(2, 2, 5, 5, 9)});
  DecodedImage image;
  ASSERT_TRUE(DecodeGif(file.data(), file.size(), &image));
  EXPECT_EQ(image.width, 4);
  EXPECT_EQ(image.colour.size(), 16u);
}

TEST(GifDecoder, DamagedFilesAreRefused) {
  const Bytes file = EncodeGif(16, 16, kPalette, 0, {Frame(0, 0, 16, 16, 10), Frame(1, 1, 4, 4, 11)});
  // Everything after the first frame's data is optional for DecodeGif, so
  // check the frame-by-frame reader, which needs the whole file up to the
  // trailer byte.
  ExpectEveryCutRefused(
      file,
      [](auto d, auto n, auto o, auto e) {
        std::vector<GifFrame> frames;
        const bool ok = DecodeGifFrames(d, n, &frames, e);
        if (ok) *o = frames.front().image;
        return ok;
      },
      1);

  // Screen sizes out of range (the logical screen size sits at bytes 6 to 9).
  for (uint16_t side : {uint16_t(0), uint16_t(16385), uint16_t(65535)}) {
    Bytes b = file;
    b[6] = uint8_t(side);
    b[7] = uint8_t(side >> 8);
    DecodedImage image;
    EXPECT_FALSE(DecodeGif(b.data(), b.size(), &image)) << side;
  }
}
