// The .cur reader on cursor files written byte by byte, and the colour
// cursor made from one.
#include <SDL.h>
#include <gtest/gtest.h>

#include <random>

#include "ImageFixtures.h"
#include "platform/ByteWriter.h"
#include "platform/CursorFile.h"
#include "platform/CursorImage.h"

namespace {
// A 32 x 32 32-bit cursor: a filled circle of diameter 20 around (16, 16).
CurFixture AimCursor() {
  CurFixture s;
  s.hotX = 16;
  s.hotY = 16;
  s.rgba.resize(32 * 32 * 4);
  s.mask.resize(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Squared distance against 10 * 10: (26, 16) gives 100 and is inside, (27, 16) gives 121 and
      // is outside. The mask is the inverse of the alpha, 1 where the pixel is clear.
      const bool in = (x - 16) * (x - 16) + (y - 16) * (y - 16) <= 100;
      uint8_t* p = &s.rgba[size_t(y * 32 + x) * 4];
      // Red follows the column and green the row, so flipped rows or swapped channels show up in
      // the comparison. The largest value, 31 * 8 = 248, still fits a byte.
      p[0] = uint8_t(x * 8);
      p[1] = uint8_t(y * 8);
      p[2] = 200;
      p[3] = in ? 255 : 0;
      s.mask[size_t(y * 32 + x)] = in ? 0 : 1;
    }
  return s;
}
}  // namespace

TEST(CursorFile, ThirtyTwoBitPixelsAndHotSpot) {
  const CurFixture fixture = AimCursor();
  const Bytes file = EncodeCur(fixture);
  CursorFile cursor;
  ASSERT_TRUE(DecodeCursorFile(file.data(), file.size(), &cursor));
  EXPECT_EQ(cursor.width, 32);
  EXPECT_EQ(cursor.height, 32);
  EXPECT_EQ(cursor.hotX, 16);
  EXPECT_EQ(cursor.hotY, 16);
  EXPECT_EQ(cursor.rgba, fixture.rgba);

  // Without alpha in the pixels (an old-style cursor) the AND mask decides;
  // masked pixels are black there, as such cursors store them.
  CurFixture noAlpha = fixture;
  // Every alpha byte becomes 0, inside the circle as well, so the opaque pixels expected below can
  // only come from the mask.
  for (size_t i = 0; i < fixture.mask.size(); ++i) {
    noAlpha.rgba[i * 4 + 3] = 0;
    if (fixture.mask[i]) noAlpha.rgba[i * 4] = noAlpha.rgba[i * 4 + 1] = noAlpha.rgba[i * 4 + 2] = 0;
  }
  const Bytes old = EncodeCur(noAlpha);
  ASSERT_TRUE(DecodeCursorFile(old.data(), old.size(), &cursor));
  for (size_t i = 0; i < fixture.mask.size(); ++i) {
    const uint8_t expected = fixture.mask[i] ? 0 : 255;
    ASSERT_EQ(cursor.rgba[i * 4 + 3], expected) << i;
  }
}

TEST(CursorFile, PalettePicturesWithMask) {
  // 0 black, 1 white, 2 red; the mask makes black-under-mask transparent and
  // white-under-mask (screen inversion) opaque black.
  const std::vector<uint8_t> palette = {0, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0};
  for (int bits : {1, 4, 8}) {
    SCOPED_TRACE(bits);
    CurFixture s;
    // At 1, 4 and 8 bits a row holds 13, 52 and 104 bits, which padding to 32-bit units turns into
    // 4, 8 and 16 bytes.
    s.width = 13;  // rows not a multiple of 32 bits
    s.height = 5;
    s.bits = bits;
    s.hotX = 12;
    s.hotY = 4;
    // Entries take four bytes, so one bit per pixel gets the first two, black and white; a third
    // is refused, as the end of the damaged-file test shows.
    s.paletteBgr0 = bits == 1 ? std::vector<uint8_t>(palette.begin(), palette.begin() + 8) : palette;
    const int colours = bits == 1 ? 2 : 3;
    // Seeding with the depth gives each depth its own picture, the same on every run.
    std::mt19937 rng(static_cast<uint32_t>(bits));
    for (int i = 0; i < s.width * s.height; ++i) {
      s.indices.push_back(uint8_t(rng() % uint32_t(colours)));
      s.mask.push_back(uint8_t(rng() % 2));
    }
    const Bytes file = EncodeCur(s);
    CursorFile cursor;
    ASSERT_TRUE(DecodeCursorFile(file.data(), file.size(), &cursor));
    ASSERT_EQ(cursor.width, 13);
    ASSERT_EQ(cursor.height, 5);
    EXPECT_EQ(cursor.hotX, 12);
    for (int i = 0; i < s.width * s.height; ++i) {
      const uint8_t* p = &cursor.rgba[size_t(i) * 4];
      const uint8_t* bgr = &s.paletteBgr0[size_t(s.indices[size_t(i)]) * 4];
      // Unmasked pixels keep their palette colour, with the file's blue-green-red order turned
      // into red-green-blue.
      if (!s.mask[size_t(i)]) {
        ASSERT_EQ(p[0], bgr[2]) << i;
        ASSERT_EQ(p[1], bgr[1]) << i;
        ASSERT_EQ(p[2], bgr[0]) << i;
        ASSERT_EQ(p[3], 255) << i;
      } else if (s.indices[size_t(i)] == 0) {
        ASSERT_EQ(p[3], 0) << i;
      } else {
        ASSERT_EQ(p[0] | p[1] | p[2], 0) << i;
        ASSERT_EQ(p[3], 255) << i;
      }
    }
  }
}

TEST(CursorFile, DamagedFilesAreRefused) {
  const Bytes good = EncodeCur(AimCursor());
  // Every cut is refused: the directory names the picture's full length.
  for (size_t n = 0; n < good.size(); ++n) {
    Bytes cut(good.begin(), good.begin() + long(n));
    CursorFile cursor;
    std::string error;
    const bool ok = DecodeCursorFile(cut.data(), cut.size(), &cursor, &error);
    EXPECT_FALSE(ok) << "cut at " << n;
    EXPECT_TRUE(cursor.rgba.empty());
    EXPECT_FALSE(error.empty());
  }

  struct Patch {
    const char* name;
    size_t at;
    std::vector<uint8_t> bytes;
  };
  // Offsets follow the layout: a 6-byte file header, one 16-byte directory entry, then the picture
  // header at 22. Values are little-endian, so {0, 1} is 256 and {0xC0, 0xFF, 0xFF, 0xFF} is -64.
  // The stored height counts colour and mask rows together, 64 for this cursor, which is why 63 is
  // odd and 128 asks for twice the data.
  const Patch patches[] = {
      {"icon type", 2, {1, 0}},
      {"no pictures", 4, {0, 0}},
      {"hot spot x outside", 10, {32, 0}},
      {"hot spot y outside", 12, {0, 1}},
      {"size beyond the file", 14, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"offset beyond the file", 18, {0xFF, 0xFF, 0, 0}},
      {"offset into the directory", 18, {2, 0, 0, 0}},
      {"header size huge", 22, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"width zero", 26, {0, 0, 0, 0}},
      {"width over 256", 26, {1, 1, 0, 0}},
      {"height negative", 30, {0xC0, 0xFF, 0xFF, 0xFF}},
      {"height odd", 30, {63, 0, 0, 0}},
      {"height doubled over the data", 30, {128, 0, 0, 0}},
      {"16 bits", 36, {16, 0}},
      {"compressed", 38, {3, 0, 0, 0}},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.name);
    Bytes b = good;
    // Overwrites in place, so the file keeps its length and only the named field is wrong.
    std::copy(p.bytes.begin(), p.bytes.end(), b.begin() + long(p.at));
    CursorFile cursor;
    std::string error;
    EXPECT_FALSE(DecodeCursorFile(b.data(), b.size(), &cursor, &error));
    EXPECT_TRUE(cursor.rgba.empty());
  }

  // A palette larger than the depth allows.
  CurFixture s;
  s.width = s.height = 8;
  s.bits = 1;
  s.paletteBgr0.assign(4 * 3, 0);
  s.indices.assign(64, 0);
  const Bytes tooMany = EncodeCur(s);
  CursorFile cursor;
  EXPECT_FALSE(DecodeCursorFile(tooMany.data(), tooMany.size(), &cursor));
}

TEST(CursorImage, ColourCursorFromAFile) {
  const std::string dir = ::testing::TempDir() + "cursor_image/image/cursor";
  ASSERT_TRUE(WriteBytes(dir + "/aim.cur", EncodeCur(AimCursor())));
  // Five bytes end inside the 6-byte file header.
  ASSERT_TRUE(WriteBytes(dir + "/bad.cur", Bytes{0, 0, 2, 0, 1}));
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Backslashes and different capitals from the path written above, so loading has to find the
  // file despite both.
  const std::string base = ::testing::TempDir() + "cursor_image\\Image\\Cursor\\";

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(LoadCursorFromFile(base + "missing.cur"), nullptr);
  EXPECT_EQ(LoadCursorFromFile(base + "bad.cur"), nullptr);
  const std::string log = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("bad.cur"), std::string::npos);
  // One line for two failures: the damaged file is reported, the missing one stays silent.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;

  // The dummy video driver has no cursors of its own; SDL still accepts the
  // picture when the driver does, so the check runs where one is available.
  SDL_Cursor* cursor = LoadCursorFromFile(base + "AIM.CUR");
  if (cursor == nullptr && std::string(SDL_GetCurrentVideoDriver()) == "dummy") {
    // GTEST_SKIP returns from the test, so SDL has to be shut down before it.
    SDL_Quit();
    GTEST_SKIP() << "no cursor support in the dummy video driver";
  }
  ASSERT_NE(cursor, nullptr) << SDL_GetError();
  // The cursor belongs to SDL's video side, so it is freed before SDL_Quit takes that down.
  SDL_FreeCursor(cursor);
  SDL_Quit();
}
