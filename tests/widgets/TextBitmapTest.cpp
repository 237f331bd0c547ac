// Text bitmaps on the real drawing library (copied next to this test, as in
// the program directory): creation, wrapping of GBK text, keyed blits, and
// the look of a sample compared with a reference picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "client/widgets/CanvasLoader.h"
#include "client/widgets/TextBitmap.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/Files.h"
#include "platform/PngWriter.h"
#include "tests/support/ScreenCompare.h"

namespace {

uint16_t referencePixel = 0;
DeviceContext reference{&referencePixel, 1, 1, 2, nullptr, nullptr};

std::shared_ptr<TextFont> Song9() { return TextFont::CreatePoint(90, GbkText("宋体")); }

// A white-on-key bitmap with the 9-point Song font selected.
void Prepare(TextBitmap& b, int w, int h) {
  ASSERT_EQ(b.Create(&reference, w, h), 1);
  b.dc.SelectFont(Song9());
  b.dc.SetBkMode(TEXT_TRANSPARENT);
  b.dc.SetTextColor(TextRgb(255, 255, 255));
}

std::vector<uint16_t> Pixels(const TextBitmap& b) {
  std::vector<uint16_t> out;
  for (int y = 0; y < b.Height(); ++y) {
    const uint16_t* row = b.GetSurface()->GetRow(y);
    out.insert(out.end(), row, row + b.Width());
  }
  return out;
}

TEST(CanvasLoader, MakesEachKindOfObject) {
  CanvasLoader loader;
  ISurface* surface = nullptr;
  ICanvas* canvas = nullptr;
  IAlphaSurface* alpha = nullptr;
  ASSERT_EQ(loader.CreateSurface(&surface), 1);
  ASSERT_EQ(loader.CreateCanvas(&canvas), 1);
  ASSERT_EQ(loader.CreateAlphaSurface(&alpha), 1);
  EXPECT_EQ(surface->Create(4, 4), 1);
  surface->Release();
  canvas->Release();
  alpha->Release();
  loader.Unload();
  EXPECT_FALSE(loader.IsLoaded());
}

TEST(TextBitmap, WidthSixHasPitchSixteenOnTheColourKey) {
  TextBitmap b;
  ASSERT_EQ(b.Create(&reference, 6, 3), 1);
  EXPECT_EQ(b.GetSurface()->GetWidth(), 6);
  EXPECT_EQ(b.GetSurface()->GetHeight(), 3);
  EXPECT_EQ(b.GetSurface()->GetDesc()->pitch, 16);
  EXPECT_EQ(b.RowPixels(), 8);
  EXPECT_EQ(b.GetSurface()->GetParam(), 255);
  for (uint16_t v : Pixels(b)) EXPECT_EQ(v, COLOUR_KEY);
  b.FillColour(0x1234);
  for (uint16_t v : Pixels(b)) EXPECT_EQ(v, 0x1234);
}

TEST(TextBitmap, RefusesBadSizesAndAMissingReference) {
  TextBitmap b;
  for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-1, 5}, {5, -7}, {TextBitmap::kMaxSide + 1, 5}}) {
    EXPECT_EQ(b.Create(&reference, w, h), 0) << w << "x" << h;
    EXPECT_FALSE(b.IsValid());
  }
  EXPECT_EQ(b.Create(nullptr, 5, 5), 0);
  EXPECT_EQ(b.DrawWrapped("abc", 3, nullptr, 0, 0), 0);
  // Made again after a failure and after a size change.
  ASSERT_EQ(b.Create(&reference, 5, 5), 1);
  ASSERT_EQ(b.Create(&reference, 9, 2), 1);
  EXPECT_EQ(b.GetSurface()->GetWidth(), 9);
}

// DrawWrapped of a text against the same lines drawn one by one with TextOut.
struct WrapCase {
  const char* name;
  const char* utf8;
  RECT area;
  int lineGap;
  std::vector<const char*> lines;  // UTF-8, expected at area.top, +step, ...
};

TEST(TextBitmap, DrawWrappedBreaksLikeTheLinesDrawnOneByOne) {
  // 9-point Song: Chinese characters advance 12 pixels, Latin letters 6; an
  // area 100 wide holds lines of at most 96.
  const WrapCase cases[] = {
      {"the character reaching 96 stays", "一二三四五六七ab八九", {0, 0, 100, 60}, 0, {"一二三四五六七ab", "八九"}},
      {"a character that would pass 96 goes down", "a一二三四五六七八九十", {0, 0, 100, 60}, 0,
       {"a一二三四五六七", "八九十"}},
      {"no line starts with a comma", "一二三四五六七八，九", {0, 0, 100, 60}, 0, {"一二三四五六七", "八，九"}},
      {"nor with a bracket before a comma", "一二三四五六（七）,  a", {0, 0, 100, 60}, 0, {"一二三四五六（", "七）,  a"}},
      {"nor with a full stop after letters", "一二三四五六七ab. c", {0, 0, 100, 60}, 0, {"一二三四五六七a", "b. c"}},
      {"lines stop at the area's height from 0", "一二三四五六七八九十一二三四五六七八九十", {0, 20, 100, 60}, 0,
       {"一二三四五六七八"}},
      {"short text is one line", "台球 abc", {4, 2, 100, 60}, 3, {"台球 abc"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    TextBitmap wrapped, expected;
    Prepare(wrapped, 100, 60);
    Prepare(expected, 100, 60);
    const int tm = wrapped.dc.Font().Metrics().tmHeight;
    // The third case wants a line step of 20.
    const int gap = c.area.top == 20 ? 20 - tm : c.lineGap;
    const std::string text = Utf8ToGbk(c.utf8);
    const int used = wrapped.DrawWrapped(text.c_str(), int(text.size()), &c.area, 0, gap);
    EXPECT_EQ(used, (tm + gap) * int(c.lines.size()));
    int y = c.area.top;
    for (const char* line : c.lines) {
      const std::string gbk = Utf8ToGbk(line);
      expected.dc.TextOut(c.area.left, y, gbk.c_str(), int(gbk.size()));
      y += tm + gap;
    }
    EXPECT_EQ(Pixels(wrapped), Pixels(expected));
  }
}

TEST(TextBitmap, DrawWrappedRefusesNothingToDraw) {
  TextBitmap b;
  Prepare(b, 50, 20);
  EXPECT_EQ(b.DrawWrapped(nullptr, 3, nullptr, 0, 0), 0);
  EXPECT_EQ(b.DrawWrapped("abc", 0, nullptr, 0, 0), 0);
  EXPECT_EQ(b.DrawWrapped("abc", -5, nullptr, 0, 0), 0);
  // A length past the text's end stops at its terminating zero.
  const int step = b.dc.Font().Metrics().tmHeight;
  EXPECT_EQ(b.DrawWrapped("ab", 1000, nullptr, 0, 0), step);
}

TEST(TextBitmap, KeyedBlitCopiesOnlyTheInk) {
  TextBitmap b;
  Prepare(b, 40, 16);
  b.dc.TextOut(0, 0, GbkText("球"), 2);
  ISurface* screen = nullptr;
  ASSERT_EQ(CanvasLoader::ForText().CreateSurface(&screen), 1);
  ASSERT_EQ(screen->Create(40, 16), 1);
  screen->Fill(0x001F, nullptr);
  ASSERT_EQ(screen->Blit(0, 0, b.GetSurface(), BLIT_KEYED), 1);
  int ink = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 40; ++x) {
      const uint16_t v = screen->GetRow(y)[x];
      EXPECT_TRUE(v == 0x001F || v == 0xFFFF);
      ink += v == 0xFFFF;
    }
  }
  EXPECT_GT(ink, 20);
  screen->Release();
}

// A sample of Chinese and Latin text in the fonts and colours the client uses,
// compared pixel for pixel with tests/widgets/ref/text_sample.png. Set
// CUEVORA_UPDATE_REFS=1 (scripts/update-text-refs.sh) to write the reference
// again after a deliberate change.
TEST(TextBitmap, SampleMatchesTheReferencePicture) {
  TextBitmap b;
  Prepare(b, 240, 96);
  b.FillColour(0x2945);
  b.dc.TextOut(4, 4, GbkText("当前游戏正在进行中，确定要退出么?"), int(std::strlen(GbkText("当前游戏正在进行中，确定要退出么?"))));
  b.dc.SetTextColor(TextRgb(255, 204, 0));
  b.dc.SelectFont(TextFont::CreatePoint(100, GbkText("宋体")));
  const char* mixed = GbkText("黑色球7分 Score: 147 (Snooker)");
  b.dc.TextOut(4, 22, mixed, int(std::strlen(mixed)));
  b.dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体"), 700));
  b.dc.SetTextColor(TextRgb(255, 255, 252));
  const char* bold = GbkText("粗体 Bold 主球");
  b.dc.TextOut(4, 42, bold, int(std::strlen(bold)));
  b.dc.SelectFont(Song9());
  b.dc.SetBkMode(TEXT_OPAQUE);
  b.dc.SetBkColor(TextRgb(0, 0, 128));
  const std::string wrap = Utf8ToGbk("换行的文字 wraps across lines in a narrow area");
  RECT area{130, 40, 236, 96};
  b.dc.SetBkMode(TEXT_TRANSPARENT);
  b.DrawWrapped(wrap.c_str(), int(wrap.size()), &area, 0, 0);
  const char* opaque = GbkText("不透明");
  b.dc.SetBkMode(TEXT_OPAQUE);
  b.dc.TextOut(4, 62, opaque, int(std::strlen(opaque)));

  ExpectSameAsReference(b.GetSurface()->GetRow(0), b.Width(), b.Height(), b.Pitch(),
                        ProgramDirectory() / "text_sample.png",
                        std::filesystem::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / "text_sample.png");
}

}  // namespace
