// The image wrappers on real canvas surfaces and on picture files written by
// the tests, reached through the program's own path spelling.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <filesystem>
#include <random>

#include "CanvasObjects.h"
#include "ImageFixtures.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/ImageFile.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

namespace {
// A folder of picture files for one test; paths handed to the wrappers use
// '\' and a different case, as the program writes them.
class PictureFolder {
 public:
  // Deletes whatever an earlier run left under the same name before making the folders, so a test
  // cannot pass on stale files. Since the destructor deletes the whole tree too, each test needs
  // its own name.
  explicit PictureFolder(const std::string& name) : root_(::testing::TempDir() + "images_" + name) {
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ + "/image/theme");
  }
  ~PictureFolder() { std::filesystem::remove_all(root_); }
  // The spelling as it is on disk, for the test's own writing. Program gives the same file with
  // backslashes and other letter case, so a load through it succeeds only if the wrapper resolves
  // both.
  std::string Native(const std::string& file) const { return root_ + "/image/theme/" + file; }
  std::string Program(const std::string& file) const { return root_ + "\\Image\\THEME\\" + file; }

 private:
  std::string root_;
};

// The same seed gives the same bytes, so failures repeat. Alpha is random as well and the colours
// are not scaled by it, which lets the PNG test tell straight alpha from premultiplied.
std::vector<uint8_t> Rgba(int w, int h, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (auto& b : rgba) b = uint8_t(rng());
  return rgba;
}

// Packs the first three bytes as 0xRRGGBB for the conversion under test; the alpha byte p[3] is
// ignored.
uint16_t Rgb565(const uint8_t* p) { return Rgb565FromRgb(uint32_t(p[0]) << 16 | p[1] << 8 | p[2]); }

// Setting the lowest blue bit keeps 0x0000 out of the pattern. Rotate turns black into COLOUR_KEY,
// so a stray black pixel would upset the rotation tests. Only colour is written; alpha surfaces
// need their alpha filled separately.
void FillPattern(ISurface* s, uint32_t seed) {
  std::mt19937 rng(seed);
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) s->GetRow(y)[x] = uint16_t(rng() | 1);  // never pure black
}

// Copies row by row through GetRow, so padding at the end of a row never enters a comparison.
// Pixel (x, y) lands at index y * width + x, which the tests below rely on.
std::vector<uint16_t> PixelsOf(ISurface* s) {
  std::vector<uint16_t> out;
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) out.push_back(s->GetRow(y)[x]);
  return out;
}

std::vector<uint8_t> AlphaOf(IAlphaSurface* s) {
  std::vector<uint8_t> out;
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) out.push_back(s->GetAlphaRow(y)[x]);
  return out;
}
}  // namespace

TEST(ImageFile, ColourConversionKeepsTheTopBits) {
  EXPECT_EQ(Rgb565FromRgb(0xFFFFFF), 0xFFFF);
  EXPECT_EQ(Rgb565FromRgb(0xFF00FF), 0xF81F);
  EXPECT_EQ(Rgb565FromRgb(0x070307), 0x0000);
  // Red and blue lose their low 3 bits and green its low 2. So 7, 3, 7 vanish above, while 8, 4, 8
  // give one step in each field: 0x0800 + 0x0020 + 0x0001 = 0x0821.
  EXPECT_EQ(Rgb565FromRgb(0x080408), 0x0821);
  // The dot in the folder name b.c must not be taken for the start of the extension, and letter
  // case is ignored.
  EXPECT_TRUE(ExtensionIs("a\\b.c\\Pic.PnG", "png"));
  EXPECT_FALSE(ExtensionIs("a\\noext", "png"));
}

TEST(XBitmap, LoadsBmpFilesOnlyAndKeepsThePictureOtherwise) {
  PictureFolder folder("xbitmap");
  auto source = NewSurface(7, 5);
  FillPattern(source.get(), 1);
  ASSERT_EQ(source->SaveBmp(folder.Native("pic.bmp").c_str()), 1);

  XBitmap bitmap;
  ASSERT_EQ(bitmap.LoadFile(folder.Program("PIC.bmp")), 1);
  EXPECT_EQ(PixelsOf(bitmap.GetSurface()), PixelsOf(source.get()));
  // Other extensions (or none) are accepted and change nothing.
  EXPECT_EQ(bitmap.LoadFile(folder.Program("anim.gif")), 1);
  // Neither this file nor anim.gif was ever written to the folder, so the result of 1 shows that
  // the extension is judged before the disk is touched.
  EXPECT_EQ(bitmap.LoadFile(folder.Program("noextension")), 1);
  EXPECT_EQ(PixelsOf(bitmap.GetSurface()), PixelsOf(source.get()));
  // A missing BMP fails and leaves the picture as it was.
  EXPECT_EQ(bitmap.LoadFile(folder.Program("missing.bmp")), 0);
  EXPECT_EQ(bitmap.GetWidth(), 7);

  // After Release the wrapper forwards nothing, and a load makes a new surface.
  bitmap.Release();
  // The getters must answer with 0 or null once the surface is gone, so callers may ask a released
  // wrapper for its size without checking first.
  EXPECT_EQ(bitmap.GetWidth(), 0);
  EXPECT_EQ(bitmap.IsValid(), 0);
  EXPECT_EQ(bitmap.GetRow(0), nullptr);
  EXPECT_EQ(bitmap.LoadFile(folder.Program("pic.bmp")), 1);
  EXPECT_EQ(bitmap.GetHeight(), 5);

  // Fill and FillColour need a valid surface.
  XBitmap empty;
  const uint16_t colour = 0x1234;
  EXPECT_EQ(empty.Fill(colour, nullptr), 0);
  EXPECT_EQ(empty.FillColour(&colour), 0);
  // A null colour is refused even though this surface is valid, unlike the two calls above, which
  // fail for want of a surface.
  EXPECT_EQ(bitmap.FillColour(nullptr), 0);
  EXPECT_EQ(bitmap.FillColour(&colour), 1);
  // The last pixel of the 7 x 5 picture, which shows that the fill reached the far corner.
  EXPECT_EQ(bitmap.GetRow(4)[6], 0x1234);
}

// Tolerances are on the 8-bit scale while pixels are 565: a red or blue step counts as 8 and a
// green step as 4. With tolerance 20 around the key, 2 red steps (16) and 5 green steps (20) still
// match, but 3 red steps (24) do not. Each channel must be within its own limit, and the sign of a
// tolerance is ignored.
TEST(XBitmap, ReplaceColourRangeTolerances) {
  struct Case {
    const char* name;
    uint16_t key;
    int tolR, tolG, tolB;
    uint16_t pixel;
    bool replaced;
  };
  // One step in the red field and one in the green field, the smallest differences from black a
  // 565 pixel can hold there.
  const uint16_t red1 = 1 << 11, green1 = 1 << 5;
  const Case cases[] = {
      {"black itself", 0, 2, 2, 2, 0x0000, true},
      {"red 1 with tolerance 2", 0, 2, 2, 2, red1, false},
      {"green 1 with tolerance 2", 0, 2, 2, 2, green1, false},
      {"red 1 with red tolerance 8", 0, 8, 2, 2, red1, true},
      {"red 2 with red tolerance 8", 0, 8, 2, 2, uint16_t(2 << 11), false},
      {"green 1 with green tolerance 4", 0, 2, 4, 2, green1, true},
      {"negative tolerance spans the same", 0, -8, 2, 2, red1, true},
      {"emotion key, +2 red +5 green", 0x0313, 20, 20, 20, uint16_t(0x0313 + (2 << 11) + (5 << 5)), true},
      {"emotion key, +3 red", 0x0313, 20, 20, 20, uint16_t(0x0313 + (3 << 11)), false},
      {"emotion key, -2 blue", 0x0313, 20, 20, 20, uint16_t(0x0313 - 2), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XBitmap bitmap;
    ASSERT_EQ(bitmap.Create(3, 1), 1);
    // Red 15, green 31, blue 15: far enough from both keys in red to lie outside the tolerances in
    // the table, so a neighbour must come through unchanged.
    const uint16_t other = 0x7BEF;
    bitmap.GetRow(0)[0] = other;
    bitmap.GetRow(0)[1] = c.pixel;
    bitmap.GetRow(0)[2] = other;
    bitmap.ReplaceColourRange(c.key, c.tolR, c.tolG, c.tolB);
    EXPECT_EQ(bitmap.GetRow(0)[1], c.replaced ? COLOUR_KEY : c.pixel);
    EXPECT_EQ(bitmap.GetRow(0)[0], other);
  }
}

TEST(XBitmap, RotateByZeroKeepsThePictureAndClearsBlack) {
  XBitmap bitmap;
  ASSERT_EQ(bitmap.Create(9, 4), 1);
  FillPattern(bitmap.GetSurface(), 2);
  // Plants the one black pixel in a pattern that otherwise has none. Even a turn by zero has to
  // clear it to COLOUR_KEY, at index 1 * 9 + 3 = 12 in the expected list.
  bitmap.GetRow(1)[3] = 0x0000;
  std::vector<uint16_t> expected = PixelsOf(bitmap.GetSurface());
  expected[1 * 9 + 3] = COLOUR_KEY;
  ASSERT_EQ(bitmap.Rotate(0.0), S_OK);
  EXPECT_EQ(bitmap.GetWidth(), 9);
  EXPECT_EQ(bitmap.GetHeight(), 4);
  EXPECT_EQ(PixelsOf(bitmap.GetSurface()), expected);

  XBitmap empty;
  EXPECT_EQ(empty.Rotate(1.0), E_FAIL);
  // An angle that is not a number has to be refused before the surface is replaced; the width
  // check after it shows the old picture is still there.
  EXPECT_EQ(bitmap.Rotate(std::nan("")), E_FAIL);
  EXPECT_EQ(bitmap.GetWidth(), 9);
}

TEST(XBitmap, RotateByAQuarterTurn) {
  const int W = 6, H = 4;
  XBitmap bitmap;
  ASSERT_EQ(bitmap.Create(W, H), 1);
  FillPattern(bitmap.GetSurface(), 3);
  const std::vector<uint16_t> before = PixelsOf(bitmap.GetSurface());
  ASSERT_EQ(bitmap.Rotate(std::acos(-1.0) / 2), S_OK);
  // Width and height change places: the 6 x 4 picture becomes 4 x 6.
  ASSERT_EQ(bitmap.GetWidth(), H);
  ASSERT_EQ(bitmap.GetHeight(), W);
  // New pixel (i, r) comes from (r, H - i); column 0 maps just outside.
  for (int r = 0; r < W; ++r)
    for (int i = 0; i < H; ++i) {
      // For i = 1, r = 2 the source is row 3, column 2, index 20. For i = 0 the row would be 4,
      // one past the last, so the pixel gets COLOUR_KEY.
      const uint16_t expected = i == 0 ? COLOUR_KEY : before[size_t(H - i) * W + size_t(r)];
      EXPECT_EQ(bitmap.GetRow(r)[i], expected) << i << "," << r;
    }
}

TEST(XBitmap, LoadFromDecodedImageConvertsEveryPixel) {
  DecodedImage image;
  image.width = 3;
  image.height = 2;
  image.colour = {0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFFFFF, 0x000000};
  XBitmap bitmap;
  ASSERT_EQ(bitmap.LoadFromDecodedImage(image), 1);
  const std::vector<uint16_t> expected = {0xF800, 0x07E0, 0x001F, Rgb565FromRgb(0x123456), 0xFFFF, 0x0000};
  EXPECT_EQ(PixelsOf(bitmap.GetSurface()), expected);
  EXPECT_EQ(bitmap.LoadFromDecodedImage(DecodedImage{}), 0);
  DecodedImage lying = image;
  // Now 3 x 3 asks for 9 pixels while the list still holds 6. The load has to compare the two, or
  // it would read past the end of the list.
  lying.height = 3;  // more rows than pixels
  EXPECT_EQ(bitmap.LoadFromDecodedImage(lying), 0);
}

TEST(XAlphaBitmap, PngKeepsStraightAlphaAndDamageLogsOnce) {
  PictureFolder folder("png");
  const int w = 11, h = 6;
  const std::vector<uint8_t> rgba = Rgba(w, h, 4);
  const Bytes file = EncodePng(rgba, w, h, PNG_COLOR_TYPE_RGBA);
  ASSERT_TRUE(WriteBytes(folder.Native("cue1.png"), file));
  // The first half of a good file: the PNG signature is intact, so the damage shows only once
  // decoding is under way.
  ASSERT_TRUE(WriteBytes(folder.Native("cut.png"), Bytes(file.begin(), file.begin() + long(file.size() / 2))));

  XAlphaBitmap bitmap;
  ASSERT_EQ(bitmap.LoadPngFile(folder.Program("Cue1.PNG")), 1);
  ASSERT_EQ(bitmap.GetWidth(), w);
  ASSERT_EQ(bitmap.GetHeight(), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * w + size_t(x)) * 4];
      // The stored colour equals the file's colour whatever the alpha is, so nothing is
      // premultiplied on loading.
      ASSERT_EQ(bitmap.GetRow(y)[x], Rgb565(p)) << x << "," << y;
      ASSERT_EQ(bitmap.GetAlphaRow(y)[x], p[3]) << x << "," << y;
    }

  ::testing::internal::CaptureStderr();
  XAlphaBitmap missing, damaged;
  EXPECT_EQ(missing.LoadPngFile(folder.Program("nothere.png")), 0);
  EXPECT_EQ(damaged.LoadPngFile(folder.Program("cut.png")), 0);
  const std::string log = ::testing::internal::GetCapturedStderr();
  // One line for both loads together, and it names cut.png: a missing file fails quietly, a
  // damaged one is reported.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
  EXPECT_NE(log.find("cut.png"), std::string::npos) << log;
  EXPECT_EQ(damaged.IsValid(), 0);

  // A released wrapper takes no PNG until Reset; TGA makes its own surface.
  bitmap.Release();
  EXPECT_EQ(bitmap.LoadPngFile(folder.Program("cue1.png")), 0);
  bitmap.Reset();
  EXPECT_EQ(bitmap.LoadPngFile(folder.Program("cue1.png")), 1);
}

TEST(XAlphaBitmap, TgaFilesComeThroughTheCanvasReader) {
  PictureFolder folder("tga");
  auto source = NewAlphaSurface(5, 3);
  FillPattern(source.get(), 5);
  source->FillAlpha(255);
  ASSERT_EQ(source->SaveTga(folder.Native("ball.tga").c_str()), 1);
  XAlphaBitmap bitmap;
  // Releasing first shows that the TGA load does not depend on a surface already being there,
  // where LoadPngFile would return 0.
  bitmap.Release();
  ASSERT_EQ(bitmap.LoadTgaFile(folder.Program("Ball.tga")), 1);
  EXPECT_EQ(bitmap.GetWidth(), 5);
  EXPECT_EQ(bitmap.LoadTgaFile(folder.Program("missing.tga")), 0);
}

// Mirrors are checked against a snapshot of colour and alpha taken beforehand. CopyRect is then
// checked pixel by pixel against the same snapshot, including the pixels it must leave alone.
TEST(XAlphaBitmap, MirrorCopyAndCopyRect) {
  XAlphaBitmap bitmap;
  ASSERT_EQ(bitmap.Create(7, 3), 1);
  FillPattern(bitmap.GetSurface(), 6);
  // A different value for every pixel, at most 6 * 30 + 2 = 182, so it fits a byte and a misplaced
  // alpha pixel shows up.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) bitmap.GetAlphaRow(y)[x] = uint8_t(x * 30 + y);
  const auto pixels = PixelsOf(bitmap.GetSurface());
  const auto alpha = AlphaOf(bitmap.GetSurface());

  ASSERT_EQ(bitmap.Mirror(0), S_OK);
  // Mirror(0) swaps left and right: column x comes from column 6 - x, so column 0 holds the old
  // column 6.
  EXPECT_EQ(bitmap.GetRow(1)[0], pixels[1 * 7 + 6]);
  EXPECT_EQ(bitmap.GetAlphaRow(2)[1], alpha[2 * 7 + 5]);
  ASSERT_EQ(bitmap.Mirror(0), S_OK);
  EXPECT_EQ(PixelsOf(bitmap.GetSurface()), pixels);
  EXPECT_EQ(AlphaOf(bitmap.GetSurface()), alpha);
  ASSERT_EQ(bitmap.Mirror(1), S_OK);
  // Mirror(1) swaps top and bottom: row 0 holds the old row 2, and columns stay put.
  EXPECT_EQ(bitmap.GetRow(0)[4], pixels[2 * 7 + 4]);
  EXPECT_EQ(bitmap.GetAlphaRow(0)[4], alpha[2 * 7 + 4]);
  // Turns the picture back to its first state. The copies below are compared with the snapshot, so
  // leaving this out would break them.
  ASSERT_EQ(bitmap.Mirror(1), S_OK);

  XAlphaBitmap copy;
  ASSERT_EQ(copy.CopyFrom(bitmap.GetSurface()), 1);
  EXPECT_EQ(PixelsOf(copy.GetSurface()), pixels);
  EXPECT_EQ(AlphaOf(copy.GetSurface()), alpha);
  XAlphaBitmap empty;
  EXPECT_EQ(copy.CopyFrom(empty.GetSurface()), 0);
  EXPECT_EQ(empty.Mirror(0), E_FAIL);

  struct Case {
    const char* name;
    int x, y, w, h, sx, sy;
    int result;
    int copiedX0, copiedY0, copiedW, copiedH;  // target area expected to change
  };
  // A rectangle wholly outside the target or source still returns 1 and copies nothing, while a
  // negative source position or an empty size returns 0. In the second row, a 9 x 9 request at (5,
  // 2) in a 7 x 3 target leaves 2 x 1 pixels.
  const Case cases[] = {
      {"inside", 1, 1, 3, 2, 2, 0, 1, 1, 1, 3, 2},
      {"cut at the right and bottom", 5, 2, 9, 9, 0, 0, 1, 5, 2, 2, 1},
      {"negative x moves the source", -2, 0, 4, 1, 0, 1, 1, 0, 0, 2, 1},
      {"x beyond the target", 7, 0, 2, 2, 0, 0, 1, 0, 0, 0, 0},
      {"sx beyond the source", 0, 0, 2, 2, 7, 0, 1, 0, 0, 0, 0},
      {"negative sx", 0, 0, 2, 2, -1, 0, 0, 0, 0, 0, 0},
      {"empty", 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XAlphaBitmap target;
    ASSERT_EQ(target.Create(7, 3), 1);
    target.Fill(0x0001, nullptr);
    // 9 occurs nowhere in the source alpha, so an untouched pixel cannot be mistaken for a copied
    // one.
    target.FillAlpha(9);
    EXPECT_EQ(target.CopyRect(c.x, c.y, c.w, c.h, bitmap.GetSurface(), c.sx, c.sy), c.result);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x) {
        const bool copied = x >= c.copiedX0 && x < c.copiedX0 + c.copiedW && y >= c.copiedY0 &&
                            y < c.copiedY0 + c.copiedH;
        // A negative target x skips that many source columns. With x = -2 and sx = 0, target
        // column 0 reads source column 2. The result may be out of range for pixels not copied,
        // but it is used as an index only where copied is true.
        const int srcX = x - c.copiedX0 + c.sx - std::min(c.x, 0);
        const int srcY = y - c.copiedY0 + c.sy - std::min(c.y, 0);
        ASSERT_EQ(target.GetRow(y)[x], copied ? pixels[size_t(srcY) * 7 + size_t(srcX)] : 0x0001) << x << "," << y;
        ASSERT_EQ(target.GetAlphaRow(y)[x], copied ? alpha[size_t(srcY) * 7 + size_t(srcX)] : 9) << x << "," << y;
      }
  }
}

TEST(UiImage, LoadsEveryFormatByExtensionAndDraws) {
  PictureFolder folder("ui");
  const int w = 8, h = 4;
  const std::vector<uint8_t> rgba = Rgba(w, h, 7);
  std::vector<uint8_t> rgb;
  // Drops every fourth byte, because EncodeJpeg takes three bytes per pixel.
  for (size_t i = 0; i < rgba.size(); i += 4) rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
  auto bmp = NewSurface(w, h);
  FillPattern(bmp.get(), 8);
  ASSERT_EQ(bmp->SaveBmp(folder.Native("a.bmp").c_str()), 1);
  ASSERT_TRUE(WriteBytes(folder.Native("a.png"), EncodePng(rgba, w, h, PNG_COLOR_TYPE_RGBA)));
  ASSERT_TRUE(WriteBytes(folder.Native("a.jpeg"), EncodeJpeg(rgb, w, h, 90)));
  ASSERT_TRUE(WriteBytes(folder.Native("a.jpg"), EncodeJpeg(rgb, w, h, 90)));
  GifFrameFixture frame;
  frame.width = w;
  frame.height = h;
  // Every pixel uses palette entry 1, which is pure red, so the loaded GIF must read 0xF800
  // everywhere.
  frame.indices.assign(size_t(w) * h, 1);
  ASSERT_TRUE(WriteBytes(folder.Native("a.gif"), EncodeGif(w, h, {0, 0, 0, 255, 0, 0}, 0, {frame})));
  auto tga = NewAlphaSurface(w, h);
  FillPattern(tga.get(), 9);
  tga->FillAlpha(255);
  ASSERT_EQ(tga->SaveTga(folder.Native("a.tga").c_str()), 1);

  struct Case {
    const char* file;
    int result;
    int flag;
  };
  // The flag is 1 for the kinds with alpha, TGA and PNG. It follows the extension rather than the
  // outcome: missing.png fails to load and still reports 1.
  const Case cases[] = {{"A.BMP", 1, 0}, {"a.Jpg", 1, 0}, {"a.jpeg", 1, 0}, {"a.gif", 1, 0},
                        {"a.TGA", 1, 1}, {"a.png", 1, 1},  {"a.txt", 0, 0},  {"missing.png", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    UiImage image;
    EXPECT_EQ(image.Load(folder.Program(c.file)), c.result);
    EXPECT_EQ(image.IsValid(), c.result);
    EXPECT_EQ(image.Flag(), c.flag);
    if (c.result) {
      EXPECT_EQ(image.Width(), w);
      EXPECT_EQ(image.Height(), h);
    }
  }

  UiImage gif;
  ASSERT_EQ(gif.Load(folder.Program("a.gif")), 1);
  EXPECT_EQ(gif.Surface()->GetRow(3)[7], 0xF800);

  // Drawing: the BMP through the canvas blit, the PNG through DrawAlphaImage.
  auto target = NewSurface(20, 10);
  target->Fill(0, nullptr);
  auto canvas = NewCanvas(target.get());
  canvas->MarkAllDirty();
  UiImage plain, alpha;
  ASSERT_EQ(plain.Load(folder.Program("a.bmp")), 1);
  ASSERT_EQ(alpha.Load(folder.Program("a.png")), 1);
  EXPECT_EQ(plain.Draw(canvas.get(), 0, 0, BLIT_COPY), 1);
  EXPECT_EQ(target->GetRow(2)[3], bmp->GetRow(2)[3]);
  auto expected = NewSurface(20, 10);
  expected->Fill(0, nullptr);
  // The cast holds because a PNG loads into an alpha surface. Drawing directly over the same black
  // background gives the expected blend, so this checks that DrawTo passes the right surface and
  // position on, not the blending itself.
  DrawAlphaImageTo(expected.get(), 10, 3, static_cast<IAlphaSurface*>(alpha.Surface()), 0);
  EXPECT_EQ(alpha.DrawTo(target.get(), 10, 3, 0), 1);
  // Covers just the 8 x 4 picture placed at (10, 3). The BMP drawn earlier ends at column 7, so it
  // does not disturb the comparison.
  for (int y = 3; y < 7; ++y)
    for (int x = 10; x < 18; ++x) ASSERT_EQ(target->GetRow(y)[x], expected->GetRow(y)[x]);
  alpha.Reset();
  EXPECT_EQ(alpha.Draw(canvas.get(), 0, 0, 0), 0);
}
