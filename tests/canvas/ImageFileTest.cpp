// BMP and TGA files, the BMP pair, the mask builder and compositing; well
// formed files read exactly, malformed ones are refused without reading past
// their end.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "platform/ByteWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// 8-bit red, green, blue to 565, dropping the low bits.
uint16_t Px(int r, int g, int b) { return uint16_t((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3)); }

// A BMP with a 40-byte info header; rows given top-down, written bottom-up
// and padded to four bytes.
Bytes MakeBmp(int w, int h, int bits, const std::vector<Bytes>& rowsTopDown, const std::vector<uint32_t>& palette = {},
              uint32_t clrUsed = 0) {
  Bytes out;
  ByteWriter b(out);
  // The bits of a row are rounded up to whole 32-bit words. For 3 pixels of 24 bits: (72 + 31) /
  // 32 = 3 words, so 12 bytes.
  const uint32_t rowSize = (uint32_t(w) * bits + 31) / 32 * 4;
  // 54 is the 14-byte file header plus the 40-byte info header; each palette entry adds 4 bytes.
  const uint32_t dataOffset = 54 + uint32_t(palette.size()) * 4;
  b.U16(0x4D42);
  // The height may be negative, which marks a top-down file, so the size uses its absolute value
  // while the header field below keeps the sign.
  b.U32(dataOffset + rowSize * uint32_t(std::abs(h)));
  b.U32(0);
  b.U32(dataOffset);
  b.U32(40);
  b.I32(w);
  b.I32(h);
  b.U16(1);
  b.U16(uint16_t(bits));
  b.U32(0);
  b.U32(0);
  b.U32(0);
  b.U32(0);
  // The colour count is written as passed and is not tied to the palette's real size, which lets a
  // test make a file that claims more colours than it holds.
  b.U32(clrUsed);
  b.U32(0);
  for (uint32_t c : palette) b.U32(c);
  // The index is signed because the loop ends by going below zero; an unsigned one would wrap and
  // never stop.
  for (int y = int(rowsTopDown.size()) - 1; y >= 0; --y) {
    b.Bytes(rowsTopDown[size_t(y)].data(), rowsTopDown[size_t(y)].size());
    // No row may be longer than rowSize: the subtraction is unsigned and would turn into a huge
    // padding length.
    b.Zeros(rowSize - rowsTopDown[size_t(y)].size());
  }
  return out;
}

// Fields that are not set stay zero, so there is no image id and no colour map and the pixels
// start right at byte 18. The data is appended unchecked, which lets tests pass packets or
// deliberately short pixels.
Bytes MakeTga(int type, int w, int h, int bits, int descriptor, const Bytes& data) {
  Bytes out(18, 0);
  out[2] = uint8_t(type);
  out[12] = uint8_t(w);
  out[13] = uint8_t(w >> 8);
  out[14] = uint8_t(h);
  out[15] = uint8_t(h >> 8);
  out[16] = uint8_t(bits);
  out[17] = uint8_t(descriptor);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

// A file that cannot be opened gives an empty vector, which the size checks in the tests then
// report.
Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(Bmp, TwentyFourBitRowsSkipTheirPadding) {
  // 3 x 2: rows of 9 bytes padded to 12.
  const Bytes top{0, 0, 255, 0, 255, 0, 255, 0, 0};  // red, green, blue (stored BGR)
  const Bytes bottom{255, 255, 255, 0, 0, 0, 8, 4, 16};
  const Bytes file = MakeBmp(3, 2, 24, {top, bottom});
  auto s = MakeSurface();
  ASSERT_EQ(s->LoadBmp(file.data(), file.size()), 1);
  EXPECT_EQ(At(s.get(), 0, 0), 0xF800);
  EXPECT_EQ(At(s.get(), 1, 0), 0x07E0);
  EXPECT_EQ(At(s.get(), 2, 0), 0x001F);
  EXPECT_EQ(At(s.get(), 0, 1), 0xFFFF);
  // The stored bytes 8, 4, 16 are blue, green, red. Dropping the low bits gives 16 >> 3 = 2, 4 >>
  // 2 = 1 and 8 >> 3 = 1.
  EXPECT_EQ(At(s.get(), 2, 1), Rgb565(2, 1, 1));
}

TEST(Bmp, EightBitWithAFullPalette) {
  std::vector<uint32_t> palette(256, 0);
  palette[7] = 0x00FF00FF;
  palette[255] = 0x00FFFFFF;
  // A colour count of 0 in the header stands for the full 256 entries of an 8-bit file.
  const Bytes file = MakeBmp(2, 1, 8, {{7, 255}}, palette, 0);
  auto s = MakeSurface();
  ASSERT_EQ(s->LoadBmp(file.data(), file.size()), 1);
  // Palette entry 7 is full red and full blue without green, which becomes the colour key in 565.
  EXPECT_EQ(At(s.get(), 0, 0), COLOUR_KEY);
  EXPECT_EQ(At(s.get(), 1, 0), 0xFFFF);
  // A short palette: indices past it are black, not stale.
  const Bytes shortPal = MakeBmp(2, 1, 8, {{0, 9}}, {0x00FFFFFF}, 1);
  ASSERT_EQ(s->LoadBmp(shortPal.data(), shortPal.size()), 1);
  EXPECT_EQ(At(s.get(), 0, 0), 0xFFFF);
  EXPECT_EQ(At(s.get(), 1, 0), 0);
}

TEST(Bmp, SixteenBitWordsAreTakenAsTheyAre) {
  // The bytes are in little-endian order, so 0x34, 0x12 is the word 0x1234, stored without any
  // colour conversion.
  const Bytes file = MakeBmp(1, 1, 16, {{0x34, 0x12}});
  auto s = MakeSurface();
  ASSERT_EQ(s->LoadBmp(file.data(), file.size()), 1);
  EXPECT_EQ(At(s.get(), 0, 0), 0x1234);
}

TEST(Bmp, RefusedFiles) {
  auto s = MakeSurface(2, 2, 0x4444);
  // 32 bits: refused after the surface took the new size.
  const Bytes deep = MakeBmp(3, 1, 32, {Bytes(12, 0)});
  EXPECT_EQ(s->LoadBmp(deep.data(), deep.size()), 0);
  EXPECT_EQ(s->GetWidth(), 3);
  // The 32-bit file changed the size although it was refused, so the surface is set up again; the
  // cases below rely on its size and colour staying put.
  s->Create(2, 2);
  s->Fill(0x4444, nullptr);
  const Bytes good = MakeBmp(4, 4, 24, std::vector<Bytes>(4, Bytes(12, 1)));
  struct Case { const char* what; Bytes file; };
  // The patched bytes sit in little-endian fields. The width starts at byte 18, so a 1 in byte 20
  // makes it 4 + 65536 = 65540. The data offset starts at byte 10, so 0x10 in byte 12 adds
  // 1048576. The 32-bit file lacking one byte must be refused before the surface is resized,
  // unlike the complete one above.
  std::vector<Case> cases = {
      {"top-down", MakeBmp(2, -2, 24, {Bytes(6, 0), Bytes(6, 0)})},
      {"no signature", [&] { Bytes b = good; b[0] = 'X'; return b; }()},
      {"header cut short", Bytes(good.begin(), good.begin() + 30)},
      {"pixels cut short", Bytes(good.begin(), good.end() - 4)},
      {"absurd width", [&] { Bytes b = good; b[20] = 1; return b; }()},
      {"zero width", [&] { Bytes b = good; b[18] = 0; return b; }()},
      {"data offset past the end", [&] { Bytes b = good; b[12] = 0x10; return b; }()},
      {"palette past the end", MakeBmp(2, 1, 8, {{0, 1}}, {0, 0}, 200)},
      {"32 bits without its pixels", Bytes(deep.begin(), deep.end() - 1)},
      {"no bits per pixel", [&] { Bytes b = good; b[28] = 0; return b; }()},
      {"more than 256 colours", MakeBmp(2, 1, 8, {{0, 1}}, std::vector<uint32_t>(300, 0), 300)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each file alone in an exactly sized buffer, so a read past it is caught.
    Bytes exact(c.file);
    EXPECT_EQ(s->LoadBmp(exact.data(), exact.size()), 0);
    // Refusing must happen before the surface is touched: both the old size and an old pixel are
    // still there.
    EXPECT_EQ(s->GetWidth(), 2);
    EXPECT_EQ(At(s.get(), 1, 1), 0x4444);
  }
  // A null pointer is refused even when the size claims there is data.
  EXPECT_EQ(s->LoadBmp(nullptr, 100), 0);
}

TEST(Bmp, SavedFilesHoldTheExpandedColours) {
  auto s = MakeSurface(3, 2, 0xFFFF);
  s->GetRow(1)[0] = 0;
  s->GetRow(0)[2] = Rgb565(1, 1, 1);
  const std::string path = testing::TempDir() + "canvas_save.bmp";
  ASSERT_EQ(s->SaveBmp(path.c_str()), 1);
  const Bytes f = ReadFile(path);
  // Each row is 9 bytes padded to 12, after 54 bytes of headers: 78 in all.
  ASSERT_EQ(f.size(), 54u + 2 * 12);
  EXPECT_EQ(f[0], 'B');
  EXPECT_EQ(f[2] | f[3] << 8, 54 + 24);
  EXPECT_EQ(f[28], 24);
  // Bottom row first: black, white, white.
  EXPECT_EQ(Bytes(f.begin() + 54, f.begin() + 63), (Bytes{0, 0, 0, 255, 255, 255, 255, 255, 255}));
  // The top row comes second and starts at 54 + 12 = 66, so its third pixel is at bytes 72 to 74.
  // The widened 9, 5, 9 shifts back to 1, 1, 1 on loading.
  EXPECT_EQ(Bytes(f.begin() + 72, f.begin() + 75), (Bytes{9, 5, 9}));  // (1, 1, 1) widened
  auto back = MakeSurface();
  ASSERT_EQ(back->LoadBmp(f.data(), f.size()), 1);
  EXPECT_EQ(At(back.get(), 0, 1), 0);
  EXPECT_EQ(At(back.get(), 1, 1), 0xFFFF);
  EXPECT_EQ(s->SaveBmp("/nonexistent-dir/x.bmp"), 0);
  std::remove(path.c_str());
}

TEST(Tga, TwentyFourBitKeyIsTheFirstPixel) {
  struct Case { const char* what; uint8_t b, g, r; };
  // Two different keys show that the key is read from the file and is not a fixed colour.
  for (const Case c : {Case{"magenta", 255, 0, 255}, Case{"white", 255, 255, 255}}) {
    SCOPED_TRACE(c.what);
    // 2 x 2 raw, bottom row first: key, grey / grey, key.
    const Bytes data{c.b, c.g, c.r, 100, 100, 100, 100, 100, 100, c.b, c.g, c.r};
    const Bytes file = MakeTga(2, 2, 2, 24, 0, data);
    auto a = MakeAlphaSurface();
    ASSERT_EQ(a->LoadTga(file.data(), file.size()), 1);
    EXPECT_EQ(a->GetAlphaRow(1)[0], 0);
    // Transparent pixels have their colour cleared to 0 as well, so the key colour itself never
    // stays in the surface.
    EXPECT_EQ(a->GetRow(1)[0], 0);
    EXPECT_EQ(a->GetAlphaRow(0)[1], 0);
    EXPECT_EQ(a->GetAlphaRow(1)[1], 255);
    EXPECT_EQ(a->GetRow(1)[1], Px(100, 100, 100));
  }
}

TEST(Tga, RunLengthPacketsCrossRows) {
  // 3 x 2, type 10, 24 bits: a run of 4 white, then 2 literal pixels.
  const Bytes data{0x83, 255, 255, 255, 0x01, 1, 2, 3, 0, 0, 255};
  const Bytes file = MakeTga(10, 3, 2, 24, 0, data);
  auto a = MakeAlphaSurface();
  ASSERT_EQ(a->LoadTga(file.data(), file.size()), 1);
  EXPECT_EQ(a->GetAlphaRow(1)[2], 0);  // white is the key
  EXPECT_EQ(a->GetAlphaRow(0)[0], 0);
  EXPECT_EQ(a->GetAlphaRow(0)[1], 255);
  EXPECT_EQ(a->GetRow(0)[2], 0xF800);
}

TEST(Tga, ThirtyTwoBitMatteAndPremultiplication) {
  // 4 x 1: transparent blue (the matte), opaque, half, transparent.
  const Bytes data{255, 0, 0, 0, 10, 20, 30, 255, 200, 100, 100, 128, 9, 9, 9, 0};
  // The descriptor 8 declares eight alpha bits per pixel and leaves the origin at the bottom left.
  const Bytes file = MakeTga(2, 4, 1, 32, 8, data);
  auto a = MakeAlphaSurface();
  ASSERT_EQ(a->LoadBmp(file.data(), file.size()), 1);  // LoadBmp reads TGA on an alpha surface
  EXPECT_EQ(a->GetAlphaRow(0)[0], 0);
  EXPECT_EQ(a->GetRow(0)[0], 0);
  // At opacity 255 the matte has no share in the pixel, so its blue 10 is kept as it is.
  EXPECT_EQ(a->GetRow(0)[1], Px(30, 20, 10));
  // Blue 200 - 128 * 255 / 256 = 73; green and red min(100, 128).
  EXPECT_EQ(a->GetRow(0)[2], Px(100, 100, 73));
  EXPECT_EQ(a->GetAlphaRow(0)[2], 128);
  EXPECT_EQ(a->GetRow(0)[3], 0);
}

TEST(Tga, UnsupportedAndMalformed) {
  auto a = MakeAlphaSurface();
  a->Create(1, 1);
  a->GetRow(0)[0] = 0x7777;
  // The descriptor 0x28 is the top-left origin flag 0x20 plus eight alpha bits. An unsupported
  // kind returns 1 and leaves the surface as it was, so a result of 1 does not prove that an image
  // was loaded.
  const Bytes topLeft = MakeTga(2, 1, 1, 32, 0x28, {1, 2, 3, 4});
  EXPECT_EQ(a->LoadTga(topLeft.data(), topLeft.size()), 1);
  EXPECT_EQ(a->GetRow(0)[0], 0x7777);
  const Bytes eightBit = MakeTga(3, 1, 1, 8, 0, {1});
  EXPECT_EQ(a->LoadTga(eightBit.data(), eightBit.size()), 1);
  EXPECT_EQ(a->GetRow(0)[0], 0x7777);
  struct Case { const char* what; Bytes file; };
  // Malformed files return 0, in contrast to unsupported ones. The packet bytes promise more than
  // follows: 0x83 announces a run without its pixel, 0x03 four literal pixels where one is
  // present, and 0x81 covers two of the four pixels needed.
  const std::vector<Case> cases = {
      {"header cut short", Bytes(10, 0)},
      {"raw pixels cut short", MakeTga(2, 2, 2, 24, 0, Bytes(11, 0))},
      {"run past the end", MakeTga(10, 4, 1, 24, 0, {0x83})},
      {"literal past the end", MakeTga(10, 4, 1, 32, 0, {0x03, 1, 2, 3, 4})},
      {"packets too few", MakeTga(10, 4, 1, 24, 0, {0x81, 1, 2, 3})},
      {"zero width", MakeTga(2, 0, 1, 24, 0, {})},
      {"absurd size", MakeTga(10, 20000, 20000, 24, 0, {0xFF, 1, 2, 3})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes exact(c.file);
    EXPECT_EQ(a->LoadTga(exact.data(), exact.size()), 0);
    EXPECT_EQ(a->GetWidth(), 1);
    EXPECT_EQ(a->GetRow(0)[0], 0x7777);
  }
}

TEST(Tga, SavedFilesWidenNonzeroFields) {
  auto a = MakeAlphaSurface();
  a->Create(2, 1);
  a->GetRow(0)[0] = 0xFFFF;
  a->GetAlphaRow(0)[0] = 200;
  a->GetRow(0)[1] = Rgb565(0, 1, 2);
  a->GetAlphaRow(0)[1] = 255;
  const std::string path = testing::TempDir() + "canvas_save.tga";
  ASSERT_EQ(a->SaveTga(path.c_str()), 1);
  const Bytes f = ReadFile(path);
  // An 18-byte header and two pixels of four bytes.
  ASSERT_EQ(f.size(), 18u + 8);
  EXPECT_EQ(f[2], 2);
  EXPECT_EQ(f[16], 32);
  EXPECT_EQ(f[17], 8);
  // Nonzero fields get their low bits filled with ones: blue 2 becomes 2 * 8 + 7 = 23 and green 1
  // becomes 1 * 4 + 3 = 7, while red 0 stays 0. SaveBmp widens differently, where a blue of 1
  // gives 9.
  EXPECT_EQ(Bytes(f.begin() + 18, f.end()), (Bytes{255, 255, 255, 200, 2 * 8 + 7, 1 * 4 + 3, 0, 255}));
  auto back = MakeAlphaSurface();
  ASSERT_EQ(back->LoadTga(f.data(), f.size()), 1);
  EXPECT_EQ(back->GetAlphaRow(0)[0], 200);
  // The colour is compared on the opaque pixel; the other one has opacity 200 and goes through the
  // matte calculation when loaded.
  EXPECT_EQ(back->GetRow(0)[1], Rgb565(0, 1, 2));
  std::remove(path.c_str());
}

TEST(BmpPair, OpacityFromThePaletteBlue) {
  std::vector<uint32_t> opacity(256, 0);
  opacity[1] = 0x000000FF;  // blue 255: opaque
  // The red byte is 255 here to show that it is ignored: the opacity is taken from the low byte.
  opacity[2] = 0x00FF0080;  // blue 128
  const Bytes mask = MakeBmp(3, 1, 8, {{0, 1, 2}}, opacity);
  const Bytes colour24 = MakeBmp(3, 1, 24, {{255, 255, 255, 255, 255, 255, 255, 255, 255}});
  auto a = MakeAlphaSurface();
  ASSERT_EQ(a->LoadBmpPair(colour24.data(), colour24.size(), mask.data(), mask.size()), 1);
  EXPECT_EQ(a->GetAlphaRow(0)[0], 0);
  EXPECT_EQ(a->GetRow(0)[0], 0);
  EXPECT_EQ(a->GetRow(0)[1], 0xFFFF);
  // 8-bit rule: 255 - 128 * 255 / 256 = 128, kept at or below 128.
  EXPECT_EQ(a->GetRow(0)[2], Px(128, 128, 128));
  EXPECT_EQ(a->GetAlphaRow(0)[2], 128);
  const Bytes colour16 = MakeBmp(3, 1, 16, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}});
  ASSERT_EQ(a->LoadBmpPair(colour16.data(), colour16.size(), mask.data(), mask.size()), 1);
  // 565 rule at 128: red 31 - 31 * 128 / 256 = 16, green 63 - 63 * 127 / 256 = 32.
  EXPECT_EQ(a->GetRow(0)[2], Rgb565(16, 32, 16));
  // Colour and mask must have the same size; here 2 pixels meet 3.
  const Bytes wrongSize = MakeBmp(2, 1, 24, {Bytes(6, 0)});
  EXPECT_EQ(a->LoadBmpPair(wrongSize.data(), wrongSize.size(), mask.data(), mask.size()), 0);
  // The roles cannot be swapped: an 8-bit colour file with a 24-bit mask is refused.
  EXPECT_EQ(a->LoadBmpPair(mask.data(), mask.size(), colour24.data(), colour24.size()), 0);
  // The mask row is three pixels and one byte of padding, so removing two bytes loses a real pixel
  // and not just padding.
  const Bytes cut(mask.begin(), mask.end() - 2);
  EXPECT_EQ(a->LoadBmpPair(colour24.data(), colour24.size(), cut.data(), cut.size()), 0);
}

TEST(AlphaBuilders, MaskGivesAtMost252) {
  auto colour = MakeSurface(4, 2, 0xFFFF);
  auto mask = MakeSurface(4, 2, 0);
  // The mask's 6-bit green times 4 is the opacity: 63 gives 252, 1 gives 4. A mask can therefore
  // never make a pixel fully opaque.
  mask->GetRow(0)[0] = 0x07E0;  // green 63
  mask->GetRow(0)[1] = 0x0020;  // green 1: opacity 4
  auto a = MakeAlphaSurface();
  ASSERT_EQ(a->BuildFromMask(colour.get(), 0, 0, mask.get(), 0, 0, 4, 2), 1);
  EXPECT_EQ(a->GetAlphaRow(0)[0], 252);
  // The three subtracted terms are all below 1 and truncate to 0, so white stays white at opacity
  // 252.
  EXPECT_EQ(a->GetRow(0)[0], Rgb565(31 - 31 * 4 / 256, 63 - 63 * 3 / 256, 31 - 31 * 3 / 256));
  EXPECT_EQ(a->GetAlphaRow(0)[1], 4);
  EXPECT_EQ(a->GetRow(0)[1], Rgb565(1, 2, 1));  // scaled, then kept at or below 4
  EXPECT_EQ(a->GetAlphaRow(1)[3], 0);
  // Views that stick out: the rest of the result stays transparent.
  ASSERT_EQ(a->BuildFromMask(colour.get(), 2, 0, mask.get(), 0, 0, 4, 2), 1);
  // The result has the size asked for, not the size of the part that both sources cover.
  EXPECT_EQ(a->GetWidth(), 4);
  EXPECT_EQ(a->GetAlphaRow(0)[3], 0);
  // Built from itself.
  ASSERT_EQ(a->BuildFromMask(a.get(), 0, 0, mask.get(), 0, 0, 2, 1), 1);
  // A source without pixels is refused, unlike a source rectangle that merely sticks out.
  EXPECT_EQ(a->BuildFromMask(MakeSurface().get(), 0, 0, mask.get(), 0, 0, 2, 1), 0);
}

TEST(AlphaBuilders, CompositeOverUnitesOpacity) {
  auto a = MakeAlphaSurface(), b = MakeAlphaSurface();
  // The surfaces are 3 x 1 and 2 x 2, so neither contains the other and they overlap in just two
  // pixels.
  a->Create(3, 1);
  b->Create(2, 2);
  for (int x = 0; x < 3; ++x) {
    a->GetRow(0)[x] = 0;
    a->GetAlphaRow(0)[x] = 128;
  }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      b->GetRow(y)[x] = 0;
      b->GetAlphaRow(y)[x] = 128;
    }
  ASSERT_EQ(a->CompositeOver(b.get()), 1);
  // Half over half covers about three quarters, 191 of 255. Simply adding the two would give 256,
  // which does not fit in a byte.
  EXPECT_EQ(a->GetAlphaRow(0)[0], 191);
  // Column 2 lies outside b and keeps its own opacity.
  EXPECT_EQ(a->GetAlphaRow(0)[2], 128);
  EXPECT_EQ(a->CompositeOver(MakeAlphaSurface().get()), 0);
}

}  // namespace
