// The fixed values and boundary cases of the drawing modes, lines, scrolling
// and diamond tiles.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "CanvasTestSupport.h"

namespace {

constexpr uint16_t WHITE = 0xFFFF;
constexpr uint16_t BLACK = 0x0000;

// Blits a single pixel onto another and returns the result, so each case tests the arithmetic of a
// mode without clipping.
uint16_t BlitOne(uint16_t src, uint16_t dst, int mode, int param = 0) {
  auto s = MakeSurface(1, 1, src);
  // The opacity is read from the source surface, so it is set there and not on the destination.
  s->SetParam(param);
  auto d = MakeSurface(1, 1, dst);
  EXPECT_EQ(d->Blit(0, 0, s.get(), mode), 1);
  return At(d.get(), 0, 0);
}

TEST(BlitModes, FixedValues) {
  struct Case { const char* what; uint16_t src, dst; int mode, param; uint16_t want; };
  // Sums and differences clamp per channel instead of wrapping. At opacity 128, black on white
  // gives half of each channel rounded down: 31 becomes 15 and 63 becomes 31.
  const Case cases[] = {
      {"add saturates", 0xFFFF, 0x1234, BLIT_ADD, 0, 0xFFFF},
      {"sub of white gives black", 0xFFFF, 0x1234, BLIT_SUB, 0, 0},
      {"add of a carry-free pair", Rgb565(1, 2, 3), Rgb565(4, 5, 6), BLIT_ADD, 0, Rgb565(5, 7, 9)},
      {"alpha 255 copies", 0x1234, 0xFFFF, BLIT_ALPHA, 255, 0x1234},
      {"alpha 0 keeps", 0x1234, 0xFFFF, BLIT_ALPHA, 0, 0xFFFF},
      {"alpha 128 black on white", BLACK, WHITE, BLIT_ALPHA, 128, Rgb565(15, 31, 15)},
      {"keyed skips the key", COLOUR_KEY, 0x1234, BLIT_KEYED, 0, 0x1234},
      {"keyed copies others", 0x4321, 0x1234, BLIT_KEYED, 0, 0x4321},
      {"keyed alpha skips the key", COLOUR_KEY, 0x1234, BLIT_KEYED_ALPHA, 255, 0x1234},
      {"keyed alpha 255 copies", 0x4321, 0x1234, BLIT_KEYED_ALPHA, 255, 0x4321},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BlitOne(c.src, c.dst, c.mode, c.param), c.want);
  }
}

// Unsupported modes must return 0 from the full, partial and alpha blits alike.
TEST(BlitModes, ModesWithoutRoutineChangeNothing) {
  auto s = MakeSurface(2, 2, 0x1111);
  auto d = MakeSurface(2, 2, 0x2222);
  for (int mode : {6, 8, 15, 16, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(d->Blit(0, 0, s.get(), mode), 0);
    EXPECT_EQ(d->BlitRect(0, 0, 1, 1, s.get(), 0, 0, mode), 0);
  }
  auto a = MakeAlphaSurface();
  a->Create(2, 2);
  for (int mode : {1, 2, 5, 6, 9}) EXPECT_EQ(d->BlitAlpha(0, 0, a.get(), mode), 0) << mode;
  EXPECT_EQ(At(d.get(), 1, 1), 0x2222);
  // A surface that was never given a size is refused both as source and as destination.
  auto invalid = MakeSurface();
  EXPECT_EQ(d->Blit(0, 0, invalid.get(), BLIT_COPY), 0);
  EXPECT_EQ(invalid->Blit(0, 0, s.get(), BLIT_COPY), 0);
}

TEST(BlitModes, GrabCopiesTheDestinationIntoTheSource) {
  auto d = MakeSurface(4, 1, 0);
  for (int x = 0; x < 4; ++x) d->GetRow(0)[x] = uint16_t(x + 10);
  auto s = MakeSurface(3, 1, 0);
  // The direction is reversed: source pixel i receives destination column 2 + i. Columns 2 and 3
  // give 12 and 13; column 4 does not exist, so the third pixel keeps its 0.
  ASSERT_EQ(d->Blit(2, 0, s.get(), BLIT_GRAB), 1);
  EXPECT_EQ(At(s.get(), 0, 0), 12);
  EXPECT_EQ(At(s.get(), 1, 0), 13);
  EXPECT_EQ(At(s.get(), 2, 0), 0);  // outside the destination
}

TEST(BlitModes, PlacementAtTheEdges) {
  auto s = MakeSurface(10, 1, 0);
  for (int x = 0; x < 10; ++x) s->GetRow(0)[x] = uint16_t(x + 1);
  auto d = MakeSurface(8, 1, 0);
  // Five source pixels fall off the left side, so column x shows source pixel x + 5, whose value
  // is x + 6. Columns 5 to 7 are not reached.
  ASSERT_EQ(d->Blit(-5, 0, s.get(), BLIT_COPY), 1);
  for (int x = 0; x < 5; ++x) EXPECT_EQ(At(d.get(), x, 0), x + 6);
  EXPECT_EQ(At(d.get(), 5, 0), 0);
  // A blit that lies wholly outside, or has no width, has nothing to copy but still counts as
  // success.
  EXPECT_EQ(d->Blit(8, 0, s.get(), BLIT_COPY), 1);
  EXPECT_EQ(d->Blit(0, 1, s.get(), BLIT_COPY), 1);
  EXPECT_EQ(d->BlitRect(0, 0, 0, 5, s.get(), 0, 0, BLIT_COPY), 1);
}

TEST(AlphaBlit, GroupsOfFour) {
  auto a = MakeAlphaSurface();
  a->Create(8, 1);
  for (int x = 0; x < 8; ++x) a->GetRow(0)[x] = BLACK;
  // The first group of four is fully transparent; the second holds one visible pixel, which forces
  // all four of its pixels through the blend.
  const uint8_t alpha[8] = {0, 0, 0, 0, 0, 128, 0, 0};
  for (int x = 0; x < 8; ++x) a->GetAlphaRow(0)[x] = alpha[x];
  auto d = MakeSurface(8, 1, WHITE);
  ASSERT_EQ(d->BlitAlpha(0, 0, a.get(), ALPHA_PREMULTIPLIED), 1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(d.get(), x, 0), WHITE) << x;
  // Alpha is 0 here, yet the blend costs white one step per channel: 31 becomes 30 and 63 becomes
  // 62. A skipped group shows no such loss.
  EXPECT_EQ(At(d.get(), 4, 0), Rgb565(30, 62, 30));
  // One opaque pixel is enough to bring the first group into the blend, where alpha 255 yields the
  // source colour exactly.
  a->GetRow(0)[0] = 0x1234;
  a->GetAlphaRow(0)[0] = 255;
  ASSERT_EQ(d->BlitAlpha(0, 0, a.get(), ALPHA_PREMULTIPLIED_ALT), 1);
  EXPECT_EQ(At(d.get(), 0, 0), 0x1234);
}

TEST(AlphaBlit, ConstantOpacityOnlyOnOpaquePixels) {
  auto a = MakeAlphaSurface();
  a->Create(2, 1);
  a->GetRow(0)[0] = BLACK;
  a->GetRow(0)[1] = BLACK;
  a->GetAlphaRow(0)[0] = 255;
  // 254 is just short of opaque, so this pixel is left out entirely instead of being blended a
  // little less.
  a->GetAlphaRow(0)[1] = 254;
  // At 128, black on white comes out as red 16, green 31 and blue 15.
  a->SetParam(128);
  auto d = MakeSurface(2, 1, WHITE);
  ASSERT_EQ(d->BlitAlpha(0, 0, a.get(), ALPHA_CONSTANT), 1);
  // Weighted from the destination's side, red rounds the other way than BLIT_ALPHA's.
  EXPECT_EQ(At(d.get(), 0, 0), 0x83EF);
  EXPECT_EQ(At(d.get(), 1, 0), WHITE);
}

TEST(Fills, TranslucentAndSolid) {
  auto d = MakeSurface(5, 3, BLACK);
  RECT all{0, 0, 5, 3};
  const uint16_t colour = Rgb565(31, 63, 31);
  ASSERT_EQ(d->FillRect(&all, colour, FILL_ALPHA, 0), 1);
  // Opacity 0 succeeds and leaves the surface unchanged.
  EXPECT_EQ(At(d.get(), 0, 0), BLACK);
  ASSERT_EQ(d->FillRect(&all, colour, FILL_ALPHA, 255), 1);
  EXPECT_EQ(At(d.get(), 4, 2), Rgb565(30, 61, 30));  // 31/32, rounded down
  EXPECT_EQ(d->FillRect(&all, colour, 1, 255), 0);
  // Clipped to (0,1,2,3). The checks below look at one pixel inside, one just past the right edge
  // and one in the row above.
  RECT part{-2, 1, 2, 9};
  ASSERT_EQ(d->Fill(0x1234, &part), 1);
  EXPECT_EQ(At(d.get(), 1, 2), 0x1234);
  EXPECT_EQ(At(d.get(), 2, 2), Rgb565(30, 61, 30));
  EXPECT_EQ(At(d.get(), 0, 0), Rgb565(30, 61, 30));
  EXPECT_EQ(MakeSurface()->Fill(0, nullptr), 1);  // even when there is nothing to fill
}

// Draws with colour 1 on a zeroed surface, so a nonzero pixel was plotted. The set records where
// pixels lie, not the order in which they were drawn.
std::set<std::pair<int, int>> LinePixels(POINT p0, POINT p1, int w = 8, int h = 8) {
  auto d = MakeSurface(w, h, 0);
  EXPECT_EQ(d->DrawLine(p0, p1, 1, LINE_SOLID, 0), 1);
  // The start point is kept as given, even when it lies outside the surface, as with x = -2 below.
  EXPECT_EQ(d->GetDesc()->originX, p0.x);
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (At(d.get(), x, y)) out.insert({x, y});
  return out;
}

TEST(Lines, EndPointsAndDirections) {
  using P = std::set<std::pair<int, int>>;
  // One end is left out: the right one, whichever way the line is given, which is why the next
  // line expects the same pixels. In a vertical line it is the lower end.
  EXPECT_EQ(LinePixels({0, 0}, {3, 0}), (P{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(LinePixels({3, 0}, {0, 0}), (P{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(LinePixels({3, 3}, {0, 0}), (P{{0, 0}, {1, 1}, {2, 2}}));
  // With one end left out, a line of no length has no pixels.
  EXPECT_EQ(LinePixels({0, 0}, {0, 0}), P{});
  EXPECT_EQ(LinePixels({2, 5}, {2, 2}), (P{{2, 2}, {2, 3}, {2, 4}}));
  // Going up from the lower-left end.
  EXPECT_EQ(LinePixels({0, 3}, {3, 0}), (P{{0, 3}, {1, 2}, {2, 1}}));
  // A shallow line: four columns, the row stepping after every plot with e >= 0.
  EXPECT_EQ(LinePixels({0, 0}, {4, 2}), (P{{0, 0}, {1, 1}, {2, 1}, {3, 2}}));
  // A steep line walks the rows.
  EXPECT_EQ(LinePixels({0, 0}, {2, 4}), (P{{0, 0}, {1, 1}, {1, 2}, {2, 3}}));
  // Clipped: the part inside is drawn, the walk stops at the right edge.
  EXPECT_EQ(LinePixels({-2, 1}, {20, 1}, 4, 3), (P{{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  // The pixel (3,3) is inside the surface but is the excluded end, so the line still stops at
  // (2,2).
  EXPECT_EQ(LinePixels({-2, -2}, {3, 3}, 4, 4), (P{{0, 0}, {1, 1}, {2, 2}}));
}

TEST(Lines, AlphaAndXor) {
  auto d = MakeSurface(2, 1, WHITE);
  // The end at x = 1 is not drawn, so that pixel stays white for the next step.
  ASSERT_EQ(d->DrawLine({0, 0}, {1, 0}, BLACK, LINE_ALPHA, 128), 1);
  EXPECT_EQ(At(d.get(), 0, 0), Rgb565(15, 31, 15));
  ASSERT_EQ(d->DrawLine({0, 0}, {2, 0}, 0x00FF, LINE_XOR, 0), 1);
  // 0xFFFF xor 0x00FF is 0xFF00.
  EXPECT_EQ(At(d.get(), 1, 0), 0xFF00);
}

TEST(Scroll, MovesContentsAndKeepsTheRest) {
  auto d = MakeSurface(5, 3, 0);
  // Each value spells its origin, row * 10 + column, so a moved pixel shows where it came from.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) d->GetRow(y)[x] = uint16_t(y * 10 + x);
  // Row 1 goes from 10, 11, 12, 13, 14 to 10, 10, 11, 12, 13. The uncovered column 0 keeps its old
  // value instead of being cleared.
  ASSERT_EQ(d->Scroll(1, 0), 1);
  EXPECT_EQ(At(d.get(), 0, 1), 10);
  EXPECT_EQ(At(d.get(), 1, 1), 10);
  EXPECT_EQ(At(d.get(), 4, 1), 13);
  // Row 0 receives nothing and stays as it was.
  ASSERT_EQ(d->Scroll(-2, 1), 1);
  EXPECT_EQ(At(d.get(), 0, 1), 1);  // (2, 0) after the first scroll held 1
  EXPECT_EQ(At(d.get(), 0, 0), 0);
  ASSERT_EQ(d->Scroll(0, -2), 1);
  // This 11 stood at (2,1) after the first scroll, and the second carried it to (0,2).
  EXPECT_EQ(At(d.get(), 0, 0), 11);  // row 2 moved to row 0
  // A distance as large as the surface leaves no overlap to move and is refused.
  EXPECT_EQ(d->Scroll(5, 0), 0);
  EXPECT_EQ(d->Scroll(0, -3), 0);
  auto a = MakeAlphaSurface();
  a->Create(4, 4);
  EXPECT_EQ(a->Scroll(1, 1), 0);
}

TEST(DiamondTile, MarginsAndWrapping) {
  EXPECT_EQ(MakeSurface(100, 32, 0)->CutDiamondTile(0, 0), nullptr);
  auto s = MakeSurface(128, 64, 0);
  // Every pixel holds its own index, so an expected value of row * 128 + column names the exact
  // source position.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) s->GetRow(y)[x] = uint16_t(y * 128 + x);
  // Each cut returns a new surface that the caller must release, hence the Owned wrapper.
  Owned<ISurface> t(s->CutDiamondTile(64, 0));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetWidth(), 64);
  // Row 0 keeps only columns 30 to 33, and by row 15 the shape fills all 64 columns. The margins
  // hold the colour key.
  EXPECT_EQ(At(t.get(), 29, 0), COLOUR_KEY);
  EXPECT_EQ(At(t.get(), 30, 0), 64 + 30);
  EXPECT_EQ(At(t.get(), 33, 0), 64 + 33);
  EXPECT_EQ(At(t.get(), 34, 0), COLOUR_KEY);
  EXPECT_EQ(At(t.get(), 0, 15), 15 * 128 + 64);
  EXPECT_EQ(At(t.get(), 63, 15), 15 * 128 + 127);
  // The last row carries no picture pixels at all.
  for (int x = 0; x < 64; ++x) EXPECT_EQ(At(t.get(), x, 31), COLOUR_KEY);
  // Straddling the left edge and wrapping from the bottom row.
  t.reset(s->CutDiamondTile(-32, -1));
  ASSERT_NE(t, nullptr);
  // Tile column 30 maps to -32 + 30 = -2, which wraps to 126, and row -1 wraps to 63. Column 32
  // maps to 0 without wrapping.
  EXPECT_EQ(At(t.get(), 30, 0), 63 * 128 + 126);
  EXPECT_EQ(At(t.get(), 32, 0), 63 * 128 + 0);
  // Tile row 1 is source row 0, and column 31 maps to -1, which wraps to 127.
  EXPECT_EQ(At(t.get(), 31, 1), 0 * 128 + 127);
  // Tiles that would read outside are refused.
  EXPECT_EQ(s->CutDiamondTile(100, 0), nullptr);
  // Rows 40 to 71 would run past the height of 64.
  EXPECT_EQ(s->CutDiamondTile(0, 40), nullptr);
  // A negative x is not enough for wrapping: -32 was accepted above, but -5 is refused.
  EXPECT_EQ(s->CutDiamondTile(-5, 0), nullptr);
  auto a = MakeAlphaSurface();
  a->Create(64, 32);
  // An alpha surface returns no tile, even when its size is exactly one tile.
  EXPECT_EQ(a->CutDiamondTile(0, 0), nullptr);
}

}  // namespace
