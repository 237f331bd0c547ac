// The dirty-rectangle list: the fixed examples, and invariants over random
// sequences of adds, subtracts and merges (the covered area is exactly what
// was added minus what was subtracted, rectangles never overlap, stay inside
// the bounds and stay in order).
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "canvas/DirtyRects.h"

namespace {

std::vector<RECT> Rects(DirtyRectList& list) {
  std::vector<RECT> out;
  // The callback returns true to keep the walk going, so the result holds the whole list in its
  // own order.
  dirty::ForEach(list, [&](const RECT& r) {
    out.push_back(r);
    return true;
  });
  return out;
}

// Comparing text checks the order as well as the rectangles, and a failure prints both lists
// readably.
std::string Show(const std::vector<RECT>& rs) {
  std::ostringstream o;
  for (const RECT& r : rs) o << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
  return o.str();
}

// Bounds must follow Init, because a list without bounds ignores what is added.
DirtyRectList Fresh(int w = 100, int h = 100) {
  DirtyRectList l;
  dirty::Init(l);
  dirty::SetBounds(l, w, h);
  return l;
}

TEST(DirtyRectList, OverlapIsSplitIntoThree) {
  DirtyRectList l = Fresh();
  dirty::Add(l, {0, 0, 10, 10});
  dirty::Add(l, {5, 5, 15, 15});
  // The first rectangle stays whole. The second loses the shared corner: its top band shrinks to
  // (10,5,15,10) and its lower band keeps full width. The areas 100 + 25 + 50 equal 200 minus the
  // 25 shared pixels.
  EXPECT_EQ(Show(Rects(l)), "(0,0,10,10)(10,5,15,10)(5,10,15,15)");
  EXPECT_EQ(l.count, 3);
}

TEST(DirtyRectList, ContainedAndContaining) {
  DirtyRectList l = Fresh();
  dirty::Add(l, {0, 0, 10, 10});
  dirty::Add(l, {2, 2, 4, 4});
  EXPECT_EQ(Show(Rects(l)), "(0,0,10,10)");
  DirtyRectList m = Fresh();
  dirty::Add(m, {2, 2, 4, 4});
  dirty::Add(m, {0, 0, 10, 10});
  // The larger newcomer replaces the smaller rectangle rather than being split around it.
  EXPECT_EQ(Show(Rects(m)), "(0,0,10,10)");
}

TEST(DirtyRectList, ClippedToBoundsAndNothingBeforeBounds) {
  DirtyRectList l;
  dirty::Init(l);
  dirty::Add(l, {0, 0, 10, 10});
  EXPECT_EQ(l.count, 0);
  dirty::SetBounds(l, 8, 8);
  // Clipping to 8 by 8 leaves (0,6,8,8).
  dirty::Add(l, {-5, 6, 10, 20});
  dirty::Add(l, {3, 3, 3, 9});  // empty
  EXPECT_EQ(Show(Rects(l)), "(0,6,8,8)");
}

TEST(DirtyRectList, TheHundredAndFirstRectangleMakesEverythingDirty) {
  DirtyRectList l = Fresh(1000, 1000);
  // Gaps of five columns keep the squares apart, so each takes its own entry and the list reaches
  // exactly 100.
  for (int i = 0; i < 100; ++i) dirty::Add(l, {i * 10, 0, i * 10 + 5, 5});
  EXPECT_EQ(l.count, 100);
  EXPECT_EQ(l.allDirty, 0);
  dirty::Add(l, {0, 500, 5, 505});
  EXPECT_EQ(l.allDirty, 1);
  // On overflow the entries are dropped and the flag alone stands for the whole area.
  EXPECT_EQ(l.count, 0);
  EXPECT_TRUE(dirty::Intersects(l, {-50, -50, -40, -40}));
  dirty::Add(l, {0, 0, 1, 1});
  // Even subtracting the full area leaves the flag set. Clear resets it and keeps the bounds.
  dirty::Subtract(l, {0, 0, 1000, 1000});
  EXPECT_EQ(l.allDirty, 1);
  dirty::Clear(l);
  EXPECT_EQ(l.allDirty, 0);
  EXPECT_EQ(l.bounds.right, 1000);
}

TEST(DirtyRectList, SubtractLeavesTheSides) {
  DirtyRectList l = Fresh();
  dirty::Add(l, {0, 0, 10, 10});
  // The cut spans the full height, so no piece remains above or below it.
  dirty::Subtract(l, {3, 0, 6, 10});
  EXPECT_EQ(Show(Rects(l)), "(0,0,3,10)(6,0,10,10)");
}

TEST(DirtyRectList, IntersectsWalksInOrder) {
  DirtyRectList l = Fresh();
  dirty::Add(l, {0, 0, 5, 5});
  dirty::Add(l, {50, 50, 60, 60});
  EXPECT_TRUE(dirty::Intersects(l, {4, 4, 6, 6}));
  // This rectangle touches the first at x = 5 and the second at the corner (50,50). Right and
  // bottom edges are exclusive, so touching is not overlap.
  EXPECT_FALSE(dirty::Intersects(l, {5, 0, 50, 50}));
  EXPECT_TRUE(dirty::Intersects(l, {59, 59, 200, 200}));
  EXPECT_FALSE(dirty::Intersects(l, {200, 200, 300, 300}));
}

TEST(DirtyRectList, CoalesceMergesSideBySideNeighbours) {
  DirtyRectList l = Fresh();
  dirty::Add(l, {0, 0, 5, 10});
  // Both share the edge x = 5 and have equal top and bottom, so their union is again a rectangle.
  dirty::Add(l, {5, 0, 10, 10});
  dirty::Coalesce(l);
  EXPECT_EQ(Show(Rects(l)), "(0,0,10,10)");
}

// Pixel coverage of a list, and the checks every list must pass.
struct Grid {
  // The random test also uses this size as the list's bounds, which keeps model and list
  // comparable.
  static constexpr int W = 40, H = 30;
  bool cell[H][W] = {};
  // Cuts r to the grid just as the list clips to its bounds, so random rectangles reaching outside
  // affect both alike.
  void Set(const RECT& r, bool v) {
    for (int y = std::max(r.top, 0); y < std::min<int>(r.bottom, H); ++y)
      for (int x = std::max(r.left, 0); x < std::min<int>(r.right, W); ++x) cell[y][x] = v;
  }
};

// ASSERT macros return from this function only, so the caller has to test HasFatalFailure to stop.
void CheckList(DirtyRectList& l, const Grid& want) {
  // A list that is wholly dirty has no rectangles left to compare with the grid.
  if (l.allDirty) return;
  Grid got;
  int n = 0;
  // The lowest possible top lets the first rectangle pass the order check.
  RECT prev{INT32_MIN, INT32_MIN, 0, 0};
  for (const RECT& r : Rects(l)) {
    ++n;
    ASSERT_FALSE(dirty::Empty(r)) << Show({r});
    ASSERT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= Grid::W && r.bottom <= Grid::H) << Show({r});
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        ASSERT_FALSE(got.cell[y][x]) << "overlap at " << x << "," << y;
        got.cell[y][x] = true;
      }
    // Only tops are compared; rectangles with equal tops may come in any left-to-right order here.
    ASSERT_TRUE(r.top >= prev.top) << "order: " << Show({prev, r});
    prev = r;
  }
  ASSERT_EQ(n, l.count);
  for (int y = 0; y < Grid::H; ++y)
    for (int x = 0; x < Grid::W; ++x) ASSERT_EQ(got.cell[y][x], want.cell[y][x]) << "at " << x << "," << y;
}

TEST(DirtyRectList, RandomSequencesKeepTheInvariants) {
  // The fixed seed makes a failing run repeatable.
  std::mt19937 rng(7);
  auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int run = 0; run < 300; ++run) {
    DirtyRectList l = Fresh(Grid::W, Grid::H);
    Grid want;
    std::ostringstream ops;
    // The run ends at overflow because later subtracts would change the grid but not the flag.
    for (int step = 0; step < 25 && !l.allDirty; ++step) {
      // Corners start as low as -5 and may lie on the far bound, and sizes may be 0, so clipped,
      // outside and empty rectangles all occur.
      RECT r{rnd(-5, Grid::W), rnd(-5, Grid::H), 0, 0};
      r.right = r.left + rnd(0, 15);
      r.bottom = r.top + rnd(0, 12);
      // Of ten values, 0 to 5 add, 6 to 8 subtract and 9 coalesces. Coalescing leaves the grid
      // alone because it must not change the covered area.
      const int op = rnd(0, 9);
      if (op < 6) {
        ops << " add" << Show({r});
        dirty::Add(l, r);
        want.Set(r, true);
      } else if (op < 9) {
        ops << " sub" << Show({r});
        dirty::Subtract(l, r);
        want.Set(r, false);
      } else {
        ops << " coalesce";
        dirty::Coalesce(l);
      }
      // Set before the check so that a failure lists every operation of the run so far.
      SCOPED_TRACE("run " + std::to_string(run) + ":" + ops.str());
      CheckList(l, want);
      if (testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
