// Glyph text of the drawing library: the glyph cache (reuse, eviction,
// protection, growth), coverage levels, the two glyph modes, text walking,
// and the built-in debug font.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "canvas/GlyphFont.h"
#include "canvas/GlyphText.h"
#include "canvas/Surface.h"
#include "interfaces/CanvasIds.h"
#include "interfaces/CanvasModes.h"
#include "interfaces/FontDesc.h"
#include "platform/Gbk.h"

namespace {

// The description starts zeroed and at most sizeof - 1 bytes of the name are copied, so faceName
// stays terminated and a longer name is cut.
FontDesc Desc(const char* face, int32_t height) {
  FontDesc d{};
  d.height = height;
  d.weight = 400;
  std::strncpy(d.faceName, face, sizeof d.faceName - 1);
  return d;
}

// A plain 16-bit pixel buffer with a surface description of it. desc is built from px.data(), so
// px must stay declared before desc, and a copied Pixels would still describe the buffer of the
// original. The pitch is in bytes, twice the width, with no padding.
struct Pixels {
  int w, h;
  std::vector<uint16_t> px;
  SurfaceDesc desc;
  Pixels(int width, int height, uint16_t fill)
      : w(width), h(height), px(size_t(width) * height, fill), desc{0, 0, width, height, width * 2, px.data(), 0, 1} {}
  uint16_t At(int x, int y) const { return px[size_t(y) * w + x]; }
  // The column range is half open: from is tested, to is not. An empty range counts as blank.
  bool ColumnsBlank(int from, int to, uint16_t bg) const {
    for (int y = 0; y < h; ++y)
      for (int x = from; x < to; ++x)
        if (At(x, y) != bg) return false;
    return true;
  }
};

TEST(GlyphCache, SameCodeTwiceIsRenderedOnce) {
  GlyphFont font;
  // Open takes a font description, where null is accepted, then 1 for antialiased or 0 for plain
  // glyphs, then the number of glyph records. It returns 1 on success.
  ASSERT_EQ(font.Open(nullptr, 1, 8), 1);
  Glyph* first = font.GetGlyph('A');
  ASSERT_NE(first, nullptr);
  // A hit returns the very same record, so comparing pointers is enough; the render count below
  // shows that the second call drew nothing.
  EXPECT_EQ(font.GetGlyph('A'), first);
  EXPECT_EQ(font.Renders(), 1);
  EXPECT_EQ(font.Count(), 1);
}

TEST(GlyphCache, LeastRecentlyUsedIsEvicted) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 1, 2), 1);
  ASSERT_NE(font.GetGlyph('A'), nullptr);
  ASSERT_NE(font.GetGlyph('B'), nullptr);
  ASSERT_NE(font.GetGlyph('C'), nullptr);  // evicts A
  EXPECT_FALSE(font.Holds('A'));
  EXPECT_TRUE(font.Holds('B') && font.Holds('C'));
  ASSERT_NE(font.GetGlyph('A'), nullptr);  // evicts B
  EXPECT_FALSE(font.Holds('B'));
  EXPECT_TRUE(font.Holds('A') && font.Holds('C'));
  // Nothing was protected, so each miss on the full cache took over a record instead of adding
  // one.
  EXPECT_EQ(font.Capacity(), 2);
  // The evicted record is drawn again correctly for its new code.
  EXPECT_EQ(font.GetGlyph('A')->advance, font.CharWidth('A'));
}

TEST(GlyphCache, UseCounterStaysSmallUnderConstantEviction) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 0, 2), 1);
  // Three codes take turns on two records, the worst order for least-recently-used eviction: c
  // drops a, then a drops b, then b drops c. Each of the 3000 requests is therefore a miss.
  for (int i = 0; i < 3000; ++i) ASSERT_NE(font.GetGlyph(uint32_t('a' + i % 3)), nullptr);
  // The clock must stay below 8 after 3000 uses, so it cannot be a plain count of requests.
  EXPECT_LT(font.Clock(), 8);
  EXPECT_EQ(font.Count(), 2);
}

TEST(GlyphCache, ProtectedGlyphsMakeTheCacheGrow) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 1, 2), 1);
  // From here to EndProtect, glyphs that were fetched may not be evicted. With both records taken,
  // the third code has to enlarge the cache, from 2 to 4.
  font.BeginProtect();
  Glyph* a = font.GetGlyph('A');
  ASSERT_NE(a, nullptr);
  // The advance is copied out before the cache grows, so the later comparison does not depend on
  // the old pointer.
  const int32_t advanceA = a->advance;
  ASSERT_NE(font.GetGlyph('B'), nullptr);
  ASSERT_NE(font.GetGlyph('C'), nullptr);
  EXPECT_EQ(font.Capacity(), 4);
  EXPECT_TRUE(font.Holds('A') && font.Holds('B') && font.Holds('C'));
  // Fetched again after the growth, the records are intact.
  EXPECT_EQ(font.GetGlyph('A')->advance, advanceA);
  font.EndProtect();
  // D takes the fourth and last free record. E then finds the cache full, and since protection has
  // ended it replaces a glyph, which leaves both capacity and count at 4.
  ASSERT_NE(font.GetGlyph('D'), nullptr);
  ASSERT_NE(font.GetGlyph('E'), nullptr);  // full again: evicts rather than grows
  EXPECT_EQ(font.Capacity(), 4);
  EXPECT_EQ(font.Count(), 4);
}

TEST(GlyphCache, ProtectedGlyphPointersStayValidWhenTheCacheGrows) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 1, 4), 1);
  font.BeginProtect();
  // The array has eight elements because of the closing zero; the loops stop at seven so that the
  // zero is never requested as a glyph.
  const char codes[] = "ABCDEFG";
  Glyph* held[7] = {};
  int32_t advance[7] = {};
  for (int i = 0; i < 7; ++i) {
    // The first four requests fill the cache and the fifth, E, makes it grow. Pointers 0 to 3 are
    // thus the ones that could go stale.
    held[i] = font.GetGlyph(uint32_t(codes[i]));
    ASSERT_NE(held[i], nullptr);
    advance[i] = held[i]->advance;
  }
  EXPECT_EQ(font.Capacity(), 8);  // grew once, from 4 to 8, while all were held
  // Every pointer taken before the growth is still the glyph's record: read
  // through it (a moved record would be freed memory) and fetch it again.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(held[i]->advance, advance[i]) << codes[i];
    EXPECT_GT(held[i]->bufferSize, 0) << codes[i];
    // The same pointer again means two things: the glyph was not evicted, and its record did not
    // move.
    EXPECT_EQ(font.GetGlyph(uint32_t(codes[i])), held[i]) << codes[i];
  }
  font.EndProtect();
}

TEST(GlyphCache, GrowthStepsAndFailedRendersGiveTheirRecordBack) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 0, 1024), 1);
  font.BeginProtect();
  // The codes run from 0x21 to 0x421, one more than the 1024 records, so the last request is the
  // one that forces the growth.
  for (uint32_t c = 0x21; c < 0x21 + 1025; ++c) ASSERT_NE(font.GetGlyph(c), nullptr);
  EXPECT_EQ(font.Capacity(), 2048);  // 1024 and more grow by 1024
  font.EndProtect();

  GlyphFont small;
  ASSERT_EQ(small.Open(nullptr, 1, 2), 1);
  ASSERT_NE(small.GetGlyph('A'), nullptr);
  ASSERT_NE(small.GetGlyph('B'), nullptr);
  // The cache is full, so a record is freed for the new code before rendering fails. That record
  // is handed back empty, which is why the count drops from 2 to 1 instead of keeping a glyph
  // under the bad code.
  EXPECT_EQ(small.GetGlyph(0x10000), nullptr);  // beyond two bytes: cannot be made
  EXPECT_FALSE(small.Holds(0x10000));
  EXPECT_EQ(small.Count(), 1);
  // The record given back is used first: the count returns to 2 and the capacity does not change.
  ASSERT_NE(small.GetGlyph('C'), nullptr);
  EXPECT_EQ(small.Count(), 2);
  EXPECT_EQ(small.Capacity(), 2);
}

TEST(GlyphCache, OpenRefusesBadCapacitiesAndNotOpenMakesNothing) {
  GlyphFont font;
  // A font that was never opened answers with null and zero width, so callers can ask before Open
  // without a check of their own.
  EXPECT_EQ(font.GetGlyph('A'), nullptr);
  EXPECT_EQ(font.TextWidth("abc"), 0);
  // These values lie just outside the accepted range at either end, and a failed Open returns 0.
  for (int32_t capacity : {0, -1, GlyphFont::kMaxCapacity + 1}) EXPECT_EQ(font.Open(nullptr, 1, capacity), 0);
  const FontDesc desc = Desc("DejaVu Sans", -20);
  // Open takes a non-const pointer, so the const description needs the cast.
  ASSERT_EQ(font.Open(const_cast<FontDesc*>(&desc), 1, 4), 1);
  // The height is given as -20, and the line must come out taller than those 20 pixels.
  EXPECT_GT(font.GetLineHeight(), 20);
  // Opened again for another font: the old glyphs are gone.
  ASSERT_NE(font.GetGlyph('W'), nullptr);
  // A second Open on the same object must empty the cache, or 'W' of the first font would be
  // returned for the second.
  ASSERT_EQ(font.Open(nullptr, 1, 4), 1);
  EXPECT_EQ(font.Count(), 0);
}

TEST(GlyphCoverage, SeventeenLevelsAntialiasedTwoLevelsPlain) {
  const FontDesc desc = Desc("DejaVu Sans", -24);
  GlyphFont smooth, plain;
  ASSERT_EQ(smooth.Open(const_cast<FontDesc*>(&desc), 1, 16), 1);
  ASSERT_EQ(plain.Open(const_cast<FontDesc*>(&desc), 0, 16), 1);
  const Glyph* s = smooth.GetGlyph('O');
  ASSERT_NE(s, nullptr);
  // Glyph rows are a multiple of four pixels wide. The loop below reads width * height bytes, so
  // the rows follow each other without a separate stride.
  EXPECT_EQ(s->width % 4, 0);
  // One slot for each possible byte value lets a level above 16 reach the check below instead of
  // being written outside the vector.
  std::vector<int> seen(256, 0);
  for (int i = 0; i < s->width * s->height; ++i) ++seen[s->coverage[i]];
  int levels = 0;
  for (int v = 0; v < 256; ++v) {
    if (seen[v] == 0) continue;
    EXPECT_LE(v, 16);
    ++levels;
  }
  // Level 16 is full coverage, which the inside of the stroke must reach.
  EXPECT_GT(seen[16], 0);
  EXPECT_GE(levels, 6);  // edges use the levels between
  const Glyph* p = plain.GetGlyph('O');
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < p->width * p->height; ++i) EXPECT_TRUE(p->coverage[i] == 0 || p->coverage[i] == 16);
  // Both sit on the same baseline: the ink of 'O' starts below the line's top.
  EXPECT_LT(s->originY, 0);
  EXPECT_LT(p->originY, 0);
  // Antialiasing changes the coverage but not the spacing, so a text is equally wide in both kinds
  // of font.
  EXPECT_EQ(s->advance, p->advance);
}

// Smooth mode mixes by coverage out of 16; hard mode is a threshold, where 3 leaves the pixel
// alone and 4 writes the full colour. Half-covered white over black gives 0x83EF, that is red 16,
// green 31 and blue 15, so the channels do not round alike.
TEST(GlyphCoverage, ModesBlendAsDefined) {
  struct Case {
    uint8_t coverage;
    int32_t mode;
    uint16_t colour, under, want;
  } cases[] = {
      {8, GLYPH_SMOOTH, 0xFFFF, 0x0000, 0x83EF},
      {8, GLYPH_HARD, 0xFFFF, 0x0000, 0xFFFF},
      {3, GLYPH_HARD, 0xFFFF, 0x0000, 0x0000},
      {4, GLYPH_HARD, 0x1234, 0x0000, 0x1234},
      {16, GLYPH_SMOOTH, 0xF800, 0x001F, 0xF800},
      {0, GLYPH_SMOOTH, 0xF800, 0x001F, 0x001F},
  };
  for (const Case& c : cases) {
    // The pixel sits in a partial group of four (width 5) and in a full one.
    for (int at : {1, 4}) {
      uint8_t cov[5] = {0, 0, 0, 0, 0};
      cov[at] = c.coverage;
      // The glyph borrows cov, which therefore has to live until DrawCoverage returns.
      Glyph g{5, 1, 5, 0, 0, 5, cov};
      // A new target for each case keeps one blend from becoming the background of the next.
      Pixels p(5, 1, c.under);
      draw::DrawCoverage(p.desc, 0, 0, g, c.colour, c.mode);
      EXPECT_EQ(p.At(at, 0), c.want) << int(c.coverage) << " mode " << c.mode << " at " << at;
      // The uncovered neighbour, pixel 0 or pixel 3, must keep its colour; a blend that spills
      // over within its group of four would show here.
      EXPECT_EQ(p.At(at == 1 ? 0 : 3, 0), c.under);
    }
  }
}

TEST(GlyphText, SpaceOnlyAdvancesAndGlyphsClipAtEdges) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 1, 64), 1);
  Pixels once(80, 20, 0), apart(80, 20, 0);
  draw::DrawGlyphText(once.desc, font, 2, 3, "A B", 0xFFFF, GLYPH_SMOOTH);
  draw::DrawGlyphText(apart.desc, font, 2, 3, "A", 0xFFFF, GLYPH_SMOOTH);
  // The pen for B is 2 plus the widths of 'A' and of the space. Equal pixels in both images prove
  // that the space moves the pen by its width and leaves no ink.
  draw::DrawGlyphText(apart.desc, font, 2 + font.CharWidth('A') + font.CharWidth(' '), 3, "B", 0xFFFF,
                      GLYPH_SMOOTH);
  EXPECT_EQ(once.px, apart.px);
  Pixels blank(40, 20, 0);
  draw::DrawGlyphText(blank.desc, font, 0, 0, "  \t", 0xFFFF, GLYPH_SMOOTH);
  EXPECT_TRUE(blank.ColumnsBlank(0, 40, 0));
  // Far outside and half outside: nothing written out of bounds (checked by
  // the sanitizers), part of the half-outside text still drawn.
  Pixels edge(10, 10, 0);
  // Three glyphs cannot reach column 0 from x = -100000, so this call covers the case where whole
  // glyphs are skipped.
  draw::DrawGlyphText(edge.desc, font, -100000, -5, "WWW", 0xFFFF, GLYPH_HARD);
  draw::DrawGlyphText(edge.desc, font, 5, -4, GbkText("中文"), 0xFFFF, GLYPH_HARD);
  EXPECT_FALSE(edge.ColumnsBlank(5, 10, 0));
}

TEST(GlyphText, TextWidthIgnoresALoneLeadByteAtTheEnd) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 1, 64), 1);
  const std::string chinese = GbkText("中文");
  // 0xD6 opens a two-byte GBK character. With no second byte before the end of the string it must
  // add no width.
  EXPECT_EQ(font.TextWidth((chinese + "\xD6").c_str()), font.TextWidth(chinese.c_str()));
  // Two full-width characters of 12 pixels each.
  EXPECT_EQ(font.TextWidth(chinese.c_str()), 24);
  EXPECT_EQ(font.TextWidth(nullptr), 0);
}

TEST(GlyphText, SurfaceDrawTextChecksItsArguments) {
  GlyphFont font;
  ASSERT_EQ(font.Open(nullptr, 1, 64), 1);
  Surface s;
  EXPECT_EQ(s.DrawText(&font, 0, 0, "A", 0xFFFF, GLYPH_SMOOTH), 0);  // no pixels yet
  ASSERT_EQ(s.Create(30, 16), 1);
  s.Fill(0, nullptr);
  // The surface has pixels by now, so the 0 can come only from the mode. The next two calls vary
  // one argument each in the same way.
  EXPECT_EQ(s.DrawText(&font, 0, 0, "A", 0xFFFF, 2), 0);  // no such mode
  EXPECT_EQ(s.DrawText(nullptr, 0, 0, "A", 0xFFFF, GLYPH_SMOOTH), 0);
  EXPECT_EQ(s.DrawText(&font, 0, 0, nullptr, 0xFFFF, GLYPH_SMOOTH), 0);
  EXPECT_EQ(s.DrawText(&font, 0, 0, "A", 0xFFFF, GLYPH_SMOOTH), 1);
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 30; ++x) ink += s.GetRow(y)[x] != 0;
  // A loose lower bound proves that something was drawn without fixing the exact shape of the
  // letter.
  EXPECT_GT(ink, 5);
}

TEST(DebugText, GlyphsSevenPixelsApartInTheParamColour) {
  Surface s;
  ASSERT_EQ(s.Create(40, 14), 1);
  s.Fill(0, nullptr);
  // The pen moves 7 pixels per byte: A at 1, the space at 8, B at 15.
  s.DrawDebugText(1, 1, "A B", 0x07E0);
  // The text colour is left behind in the surface's param, so a value stored there earlier is lost
  // by drawing debug text.
  EXPECT_EQ(s.GetParam(), 0x07E0);
  Pixels a(40, 14, 0);
  // The rows are copied one at a time through GetRow, 40 pixels of two bytes, so the surface's own
  // pitch does not matter.
  for (int y = 0; y < 14; ++y) std::memcpy(&a.px[size_t(y) * 40], s.GetRow(y), 80);
  for (uint16_t v : a.px) EXPECT_TRUE(v == 0 || v == 0x07E0);
  // Glyphs at x = 1 and x = 15, nothing between.
  EXPECT_FALSE(a.ColumnsBlank(1, 8, 0));
  EXPECT_TRUE(a.ColumnsBlank(8, 15, 0));
  EXPECT_FALSE(a.ColumnsBlank(15, 22, 0));
  // Bytes of 128 and above are never drawn, but move the pen.
  Surface t;
  ASSERT_EQ(t.Create(40, 14), 1);
  t.Fill(0, nullptr);
  // These two bytes form one GBK character, but the debug font handles them one by one and draws
  // neither.
  t.DrawDebugText(0, 0, "\xD6\xD0", 0xFFFF);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(t.GetRow(y)[x], 0);
  // Clipped at every edge without writing outside.
  t.DrawDebugText(-6, -11, "XYZ", 0xFFFF);
  // The first glyph would end at x = 43 and is cut at 40; the other two start beyond the right
  // edge.
  t.DrawDebugText(36, 10, "XYZ", 0xFFFF);
  // A glyph 7 wide at x = -7 ends exactly before column 0, the limit case of clipping on the left.
  t.DrawDebugText(-7, 0, "X", 0xFFFF);
}

TEST(GlyphFontLibrary, MadeThroughTheClassFactoryAndDrawsText) {
  void* lib = dlopen(CANVAS_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(lib, nullptr) << dlerror();
  auto factory = reinterpret_cast<DllGetClassObjectFn>(dlsym(lib, "DllGetClassObject"));
  ASSERT_NE(factory, nullptr);
  IGlyphFont* font = nullptr;
  ISurface* surface = nullptr;
  ASSERT_EQ(factory(&CLSID_GlyphFont, &IID_IGlyphFont, reinterpret_cast<void**>(&font)), S_OK);
  ASSERT_EQ(factory(&CLSID_Surface, &IID_ISurface, reinterpret_cast<void**>(&surface)), S_OK);
  // Desc copies the name into the description, so the converted GBK text need not outlive this
  // statement.
  const FontDesc desc = Desc(GbkText("宋体"), -12);
  ASSERT_EQ(font->Open(const_cast<FontDesc*>(&desc), 1, 32), 1);
  // Two characters at 12 pixels each, the size asked for as -12.
  EXPECT_EQ(font->TextWidth(GbkText("台球")), 24);
  ASSERT_EQ(surface->Create(40, 16), 1);
  surface->Fill(0, nullptr);
  EXPECT_EQ(surface->DrawText(font, 0, 0, GbkText("台球"), 0xFFFF, GLYPH_SMOOTH), 1);
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 40; ++x) ink += surface->GetRow(y)[x] == 0xFFFF;
  EXPECT_GT(ink, 30);
  // Both objects go before dlclose: the code of Release lies in the library and would be unmapped
  // afterwards.
  surface->Release();
  font->Release();
  dlclose(lib);
}

}  // namespace
