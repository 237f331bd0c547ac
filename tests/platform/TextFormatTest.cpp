// TextDc::DrawText: each format laid out by hand with TextOut at the expected
// places must give the same pixels, and the same height back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gbk.h"
#include "platform/TextDc.h"

namespace {

// Draws short GBK strings through TextDc into 16-bit buffers in memory and judges them by their
// pixels, so no reference pictures are needed. Each Canvas owns one buffer with the context bound
// to it, and the tests compare two canvases or look for ink outside a rectangle. Expected
// positions come from the line height and widths that the loaded font reports, so they follow the
// font instead of fixed numbers.
constexpr int kW = 160, kH = 80;

struct Canvas {
  // Declared before dc, so the buffer is destroyed after the context that points into it. It must
  // not be resized once SetTarget has taken its address.
  std::vector<uint16_t> px = std::vector<uint16_t>(size_t(kW) * kH, 0);
  TextDc dc;
  Canvas() {
    dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体")));
    dc.SetTarget({px.data(), kW, kH, kW * 2, 16});
    // Leaves the pixels around the glyphs at 0, the value InkOutside takes as empty.
    dc.SetBkMode(TEXT_TRANSPARENT);
    dc.SetTextColor(0xFFFFFF);
  }
  int Width(const std::string& gbk) {
    TextSize s{};
    dc.GetTextExtent(gbk.data(), int(gbk.size()), &s);
    return s.cx;
  }
  // The right and bottom edges count as outside, as usual for a RECT. An empty rectangle therefore
  // puts every pixel outside, which turns this into a test for any ink at all.
  bool InkOutside(const RECT& r) const {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (px[size_t(y) * kW + x] != 0 && (x < r.left || x >= r.right || y < r.top || y >= r.bottom)) return true;
    return false;
  }
};

enum Align { LEFT, CENTER, RIGHT };
struct Placed {
  const char* utf8;
  Align align;
};
struct FormatCase {
  const char* name;
  const char* utf8;
  RECT rect;
  uint32_t format;
  std::vector<Placed> lines;  // top to bottom from the first line's y
  int firstY;                 // -1: rect.top; -2: centred; -3: at the bottom
};

TEST(TextFormat, LaysOutLikeTheLinesDrawnByHand) {
  const RECT r{10, 5, 110, 30};
  const FormatCase cases[] = {
      {"left", "台球", r, DT_SINGLELINE, {{"台球", LEFT}}, -1},
      {"centre", "台球", r, DT_SINGLELINE | DT_CENTER, {{"台球", CENTER}}, -1},
      {"right", "台球", r, DT_SINGLELINE | DT_RIGHT, {{"台球", RIGHT}}, -1},
      {"vertical centre", "台球", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER, {{"台球", CENTER}}, -2},
      {"bottom", "台球", r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM, {{"台球", RIGHT}}, -3},
      {"end ellipsis", "一二三四五六七八九十", {10, 5, 70, 30}, DT_SINGLELINE | DT_END_ELLIPSIS, {{"一二三...", LEFT}}, -1},
      {"end ellipsis cuts inside a word", "abc defgh ijk", {10, 5, 70, 30}, DT_SINGLELINE | DT_END_ELLIPSIS,
       {{"abc def...", LEFT}}, -1},
      {"word ellipsis keeps whole words", "abc defgh ijk", {10, 5, 70, 30}, DT_SINGLELINE | DT_WORD_ELLIPSIS,
       {{"abc...", LEFT}}, -1},
      {"fitting text keeps no ellipsis", "abc", {10, 5, 70, 30}, DT_SINGLELINE | DT_END_ELLIPSIS, {{"abc", LEFT}}, -1},
      {"word break", "台球比赛 snooker game", {10, 5, 60, 80}, DT_WORDBREAK,
       {{"台球比赛", LEFT}, {"snooker", LEFT}, {"game", LEFT}}, -1},
      {"word break between Chinese characters", "一二三四五六", {10, 5, 50, 80}, DT_WORDBREAK | DT_CENTER,
       {{"一二三", CENTER}, {"四五六", CENTER}}, -1},
      {"line ends", "ab\r\ncd\nef", {10, 5, 150, 80}, 0, {{"ab", LEFT}, {"cd", LEFT}, {"ef", LEFT}}, -1},
      {"single line ignores line ends", "ab\r\ncd", {10, 5, 150, 80}, DT_SINGLELINE, {{"abcd", LEFT}}, -1},
      {"no prefix keeps ampersands", "a&b", r, DT_SINGLELINE | DT_NOPREFIX, {{"a&b", LEFT}}, -1},
      {"double ampersand is one", "a&&b", r, DT_SINGLELINE, {{"a&b", LEFT}}, -1},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas got, want;
    const int lineHeight = got.dc.Font().Metrics().tmHeight;
    RECT rect = c.rect;
    const std::string text = Utf8ToGbk(c.utf8);
    const int height = got.dc.DrawText(text.data(), int(text.size()), &rect, c.format);
    // With a line height of 12 in the rectangle from 5 to 30, centred gives 5 + 13 / 2 = 11 and
    // bottom gives 30 - 12 = 18. Both formulas hold for one line only.
    int y = c.firstY == -1 ? c.rect.top
            : c.firstY == -2 ? c.rect.top + (c.rect.bottom - c.rect.top - lineHeight) / 2
                             : c.rect.bottom - lineHeight;
    const int firstY = y;
    for (const Placed& line : c.lines) {
      const std::string gbk = Utf8ToGbk(line.utf8);
      const int w = want.Width(gbk);
      // A text 24 wide between 10 and 110 starts at 10, at 10 + 76 / 2 = 48 or at 110 - 24 = 86.
      const int x = line.align == LEFT     ? c.rect.left
                    : line.align == CENTER ? c.rect.left + (c.rect.right - c.rect.left - w) / 2
                                           : c.rect.right - w;
      want.dc.TextOut(x, y, gbk.data(), int(gbk.size()));
      y += lineHeight;
    }
    EXPECT_EQ(got.px, want.px);
    // The height runs from the rectangle's top to the end of the text, so a lowered line includes
    // the gap above it: with a line height of 12, bottom alignment gives 18 + 12 - 5 = 25.
    const int expected = c.firstY == -1 ? lineHeight * int(c.lines.size()) : firstY + lineHeight - c.rect.top;
    EXPECT_EQ(height, expected);
  }
}

TEST(TextFormat, MeasuresClipsAndRefuses) {
  Canvas c;
  const int lineHeight = c.dc.Font().Metrics().tmHeight;
  const std::string text = Utf8ToGbk("台球比赛 snooker game");
  // Measuring only: the rectangle takes the text's size, nothing is drawn.
  RECT measure{10, 5, 60, 5};
  EXPECT_EQ(c.dc.DrawText(text.data(), -1, &measure, DT_WORDBREAK | DT_CALCRECT), 3 * lineHeight);
  // The text breaks into three lines, and right shrinks from 60 to the end of the widest.
  EXPECT_EQ(measure.right, 10 + c.Width(Utf8ToGbk("台球比赛")));
  EXPECT_EQ(measure.bottom, 5 + 3 * lineHeight);
  EXPECT_FALSE(c.InkOutside({0, 0, 0, 0}));
  // Clipped to the rectangle unless told not to.
  const RECT small{0, 0, 20, 8};
  RECT r = small;
  // The clipped draw has to come first: ink stays on the canvas, so after the DT_NOCLIP draw the
  // check for none outside could no longer pass.
  c.dc.DrawText(text.data(), int(text.size()), &r, DT_SINGLELINE);
  EXPECT_FALSE(c.InkOutside(small));
  r = small;
  c.dc.DrawText(text.data(), int(text.size()), &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_TRUE(c.InkOutside(small));
  // Refused: no rectangle, no text, a bad length, no target.
  r = small;
  EXPECT_EQ(c.dc.DrawText(text.data(), int(text.size()), nullptr, 0), 0);
  EXPECT_EQ(c.dc.DrawText(nullptr, 4, &r, 0), 0);
  EXPECT_EQ(c.dc.DrawText(text.data(), -2, &r, 0), 0);
  TextDc unbound;
  EXPECT_EQ(unbound.DrawText(text.data(), int(text.size()), &r, 0), 0);
  EXPECT_FALSE(unbound.TextOut(0, 0, "a", 1));
}

TEST(TextFormat, PrefixUnderlinesTheMarkedCharacter) {
  Canvas marked, plain;
  RECT r{0, 0, 100, 20};
  RECT r2 = r;
  marked.dc.DrawText("&File", 5, &r, DT_SINGLELINE);
  plain.dc.DrawText("File", 4, &r2, DT_SINGLELINE);
  // The same letters, plus an underline one row below the baseline under 'F' only.
  const int underline = marked.dc.Font().Metrics().tmAscent + 1;
  // The rectangle starts at (0, 0), so the underline covers columns 0 to f - 1, the full advance
  // of the letter.
  const int f = marked.dc.Font().Advance(U'F');
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const size_t i = size_t(y) * kW + x;
      if (y == underline && x < f) EXPECT_EQ(marked.px[i], 0xFFFF) << x;
      else EXPECT_EQ(marked.px[i], plain.px[i]) << x << "," << y;
    }
}

}  // namespace
