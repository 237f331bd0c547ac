// The text service: fonts by face, size and weight, metrics, extents and
// drawing into 16- and 32-bit pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Gbk.h"
#include "platform/GbkChar.h"
#include "platform/TextDc.h"
#include "platform/TextFont.h"

namespace {

struct Pixels565 {
  int w, h;
  std::vector<uint16_t> px;
  Pixels565(int width, int height, uint16_t fill) : w(width), h(height), px(size_t(width) * height, fill) {}
  PixelTarget Target() { return {px.data(), w, h, w * 2, 16}; }
  uint16_t At(int x, int y) const { return px[size_t(y) * w + x]; }
  // The bounding box of pixels that differ from the background.
  RECT Ink(uint16_t background) const {
    RECT r{w, h, 0, 0};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (At(x, y) != background) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r;
  }
};

std::shared_ptr<TextFont> Song9() { return TextFont::CreatePoint(90, GbkText("宋体")); }

TEST(TextFont, PointFontsScaleAt96Dpi) {
  auto nine = Song9();
  auto ten = TextFont::CreatePoint(100, GbkText("宋体"));
  ASSERT_TRUE(nine && ten);
  EXPECT_EQ(nine->Desc().height, -12);
  EXPECT_EQ(ten->Desc().height, -13);
  const TextMetrics& m = nine->Metrics();
  EXPECT_EQ(m.tmHeight, m.tmAscent + m.tmDescent);
  EXPECT_GE(m.tmHeight, 12);
  EXPECT_LE(m.tmHeight, 16);
  EXPECT_GT(m.tmAveCharWidth, 0);
  EXPECT_GE(m.tmMaxCharWidth, 12);
  // A Chinese character of a Song font is one em wide.
  EXPECT_EQ(nine->Advance(U'你'), 12);
  EXPECT_EQ(ten->Advance(U'你'), 13);
}

TEST(TextFont, SongFaceUsesCrispBitmaps) {
  // At 12 and 13 pixels the Ming font's embedded bitmaps are used: every
  // pixel is fully inked or empty even when smooth edges are asked for.
  for (int tenths : {90, 100}) {
    auto font = TextFont::CreatePoint(tenths, GbkText("宋体"));
    ASSERT_TRUE(font);
    const GlyphImage& g = font->Glyph(U'宋', true);
    EXPECT_TRUE(g.solid) << tenths;
    EXPECT_GT(g.width, 6);
    EXPECT_LE(g.top, font->Metrics().tmAscent);
  }
}

TEST(TextFont, MissingFaceAndMissingCharactersFallBack) {
  auto font = TextFont::CreatePoint(90, "No Such Face 123");
  ASSERT_TRUE(font);
  EXPECT_GT(font->Advance(U'A'), 0);
  EXPECT_GT(font->Advance(U'中'), 0);
  // Bold is heavier than normal: more ink for the same character.
  auto normal = TextFont::CreatePoint(120, "DejaVu Sans", 400);
  auto bold = TextFont::CreatePoint(120, "DejaVu Sans", 700);
  ASSERT_TRUE(normal && bold);
  auto ink = [](const GlyphImage& g) {
    int n = 0;
    for (uint8_t v : g.coverage) n += v > 0;
    return n;
  };
  EXPECT_GT(ink(bold->Glyph(U'H', false)), ink(normal->Glyph(U'H', false)));
}

TEST(TextFont, GlyphsAreRasterisedOnce) {
  auto font = Song9();
  const GlyphImage* first = &font->Glyph(U'球', false);
  const size_t cached = font->CachedGlyphs();
  EXPECT_EQ(&font->Glyph(U'球', false), first);
  EXPECT_EQ(font->CachedGlyphs(), cached);
}

TEST(TextDc, ExtentIsTheSumOfAdvances) {
  TextDc dc;
  dc.SelectFont(Song9());
  TextSize size{};
  const char* text = GbkText("台球A");
  ASSERT_TRUE(dc.GetTextExtent(text, int32_t(std::strlen(text)), &size));
  EXPECT_EQ(size.cx, 24 + dc.Font().Advance(U'A'));
  EXPECT_EQ(size.cy, dc.Font().Metrics().tmHeight);
  ASSERT_TRUE(dc.GetTextExtent(text, 0, &size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_FALSE(dc.GetTextExtent(text, -1, &size));
  EXPECT_FALSE(dc.GetTextExtent(nullptr, 3, &size));
}

TEST(TextDc, TextOutPlacesInkInsideTheCell) {
  Pixels565 p(64, 20, 0xF81F);
  TextDc dc;
  dc.SelectFont(Song9());
  dc.SetTarget(p.Target());
  dc.SetBkMode(TEXT_TRANSPARENT);
  dc.SetTextColor(TextRgb(255, 255, 255));
  const char* text = GbkText("中文");
  ASSERT_TRUE(dc.TextOut(5, 3, text, 4));
  const RECT ink = p.Ink(0xF81F);
  EXPECT_GE(ink.left, 5);
  EXPECT_LE(ink.right, 5 + 24);
  EXPECT_GE(ink.top, 3);
  EXPECT_LE(ink.bottom, 3 + dc.Font().Metrics().tmHeight);
  // Hard edges on the colour key: every pixel is either the key or the text colour.
  for (uint16_t v : p.px) EXPECT_TRUE(v == 0xF81F || v == 0xFFFF) << std::hex << v;
}

TEST(TextDc, OpaqueBackgroundFillsTheCellAndClipsAtTheEdges) {
  Pixels565 p(20, 20, 0x0000);
  TextDc dc;
  dc.SelectFont(Song9());
  dc.SetTarget(p.Target());
  dc.SetBkColor(TextRgb(0, 0, 255));
  dc.SetTextColor(TextRgb(255, 255, 0));
  ASSERT_TRUE(dc.TextOut(-6, 10, GbkText("中文"), 4));
  const int height = dc.Font().Metrics().tmHeight;
  EXPECT_EQ(p.At(0, 10), 0x001F);  // background colour starts at the clipped left edge
  EXPECT_EQ(p.At(17, 9), 0x0000);  // nothing above the cell
  EXPECT_EQ(p.Ink(0x0000).right, 18);
  EXPECT_EQ(p.Ink(0x0000).bottom, std::min(20, 10 + height));
}

TEST(TextDc, DrawsInto32BitPixels) {
  std::vector<uint32_t> px(40 * 16, 0);
  TextDc dc;
  dc.SelectFont(Song9());
  dc.SetTarget({px.data(), 40, 16, 160, 32});
  dc.SetBkMode(TEXT_TRANSPARENT);
  dc.SetTextColor(TextRgb(0x12, 0x34, 0x56));
  ASSERT_TRUE(dc.TextOut(0, 0, "Hi", 2));
  int inked = 0;
  for (uint32_t v : px) {
    if (v == 0) continue;
    ++inked;
    EXPECT_EQ(v, 0x123456u);
  }
  EXPECT_GT(inked, 10);
}

TEST(TextDc, ComposedLinesDrawLikeGlyphByGlyph) {
  // TextOut draws a run from its cached composed image; DrawRun with an
  // underline position past the end draws glyph by glyph. Both must agree,
  // for hard and smooth edges, 16- and 32-bit pixels, clipped or not.
  const char* texts[] = {"jjyy fff/", "\xD6\xD0\xCE\xC4 mixed \x81 0", "W", "   "};
  for (bool smooth : {false, true}) {
    for (int bpp : {16, 32}) {
      for (const char* text : texts) {
        std::vector<uint32_t> a(64 * 20, 0x0841), b(64 * 20, 0x0841);
        TextDc one, two;
        for (TextDc* dc : {&one, &two}) {
          dc->SelectFont(TextFont::CreatePoint(140, "DejaVu Serif"));
          dc->SetSmoothing(smooth);
          dc->SetTextColor(TextRgb(250, 120, 10));
          dc->SetBkMode(TEXT_TRANSPARENT);
        }
        const int pitch = bpp == 16 ? 128 : 256;
        one.SetTarget({a.data(), 64, 20, pitch, bpp});
        two.SetTarget({b.data(), 64, 20, pitch, bpp});
        const int n = int(std::strlen(text));
        one.TextOut(-3, -2, text, n);
        two.DrawRun(-3, -2, text, size_t(n), RECT{0, 0, 64, 20}, 1 << 20);
        EXPECT_EQ(a, b) << text << " smooth " << smooth << " bpp " << bpp;
      }
    }
  }
}

TEST(TextDc, UnmappableSequenceDrawsOneReplacementAndKeepsTheNextCharacter) {
  // Each case: text bytes, the characters expected from it.
  struct Case {
    const char* bytes;
    std::vector<char32_t> chars;
  } cases[] = {
      {"\x81" " ", {kReplacementChar, U' '}},        // lead byte before a byte that cannot trail
      {"\xA1" "0", {kReplacementChar, U'0'}},        // ditto, a digit
      {"\xFF" "A", {kReplacementChar, U'A'}},        // 0xFF pair does not map; 'A' survives
      {"\xD6\xD0" "x", {U'中', U'x'}},
      {"a\xD6", {U'a', kReplacementChar}},           // a lead byte at the end
  };
  for (const Case& c : cases) {
    std::vector<char32_t> got;
    const size_t n = std::strlen(c.bytes);
    for (size_t pos = 0; pos < n;) {
      const GbkChar ch = ReadGbkChar(c.bytes, n, pos);
      got.push_back(ch.unicode);
      pos += ch.length;
    }
    EXPECT_EQ(got, c.chars) << c.bytes;
  }
  // Drawn: the replacement glyph has ink and the 'A' after it is drawn too.
  TextDc dc;
  dc.SelectFont(Song9());
  TextSize bad{}, letter{};
  dc.GetTextExtent("\x81" "0A", 3, &bad);
  dc.GetTextExtent("0A", 2, &letter);
  EXPECT_GT(bad.cx, letter.cx);
  EXPECT_FALSE(dc.Font().Glyph(kReplacementChar, false).coverage.empty());
}

}  // namespace
