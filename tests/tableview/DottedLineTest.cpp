/*
 * Checks the dots of a dotted line first as plain arithmetic, then as pixels on a real 16-bit
 * canvas. DottedLinePoints turns two ends, a phase and a spacing into a list of points, and
 * DrawDottedLine is expected to colour one pixel for each of them. The drawing test therefore
 * takes its expected pixel count from the point list.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "client/tableview/DottedLine.h"
#include "tests/tableview/CanvasFixture.h"

TEST(DottedLine, DotsMarchAwayFromTheStartAsThePhaseFalls) {
  struct Case {
    int phase;
    int firstX;
  } cases[] = {{8, 0}, {7, 1}, {1, 7}, {0, 8}};
  for (const Case& c : cases) {
    // The first dot lands 8 - phase pixels from the start: phase 7 gives x = 1 and phase 0 gives x
    // = 8, so the start itself is dotted only at phase 8.
    const auto dots = DottedLinePoints(0, 0, 40, 0, c.phase, 8);
    ASSERT_FALSE(dots.empty()) << c.phase;
    EXPECT_EQ(dots.front().x, c.firstX) << c.phase;
    for (size_t i = 1; i < dots.size(); ++i) EXPECT_EQ(dots[i].x - dots[i - 1].x, 8);
  }
}

TEST(DottedLine, DotsLieOnTheLineEverySpacingSteps) {
  // Against the ideal line: every dot within half a pixel across the major
  // axis, and consecutive dots exactly `spacing` steps apart along it.
  const int ends[][4] = {{100, 100, 400, 250}, {400, 250, 100, 100}, {50, 300, 60, 20}, {10, 10, 300, 300}};
  for (const auto& e : ends) {
    const auto dots = DottedLinePoints(e[0], e[1], e[2], e[3], 3, 8);
    ASSERT_GT(dots.size(), 2u);
    const double dx = e[2] - e[0], dy = e[3] - e[1];
    // A tie, as in the 290 by 290 diagonal, counts as x-major. Dividing by the longer difference
    // also keeps the divisor from being zero.
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    for (size_t i = 0; i < dots.size(); ++i) {
      const POINT p = dots[i];
      if (xMajor) {
        const double y = e[1] + dy * (p.x - e[0]) / dx;
        EXPECT_LE(std::abs(p.y - y), 0.5 + 1e-9);
      } else {
        const double x = e[0] + dx * (p.y - e[1]) / dy;
        EXPECT_LE(std::abs(p.x - x), 0.5 + 1e-9);
      }
      if (i > 0) {
        const int step = xMajor ? std::abs(p.x - dots[i - 1].x) : std::abs(p.y - dots[i - 1].y);
        EXPECT_EQ(step, 8);
      }
    }
  }
}

TEST(DottedLine, RefusesNegativePhaseOrSpacing) {
  EXPECT_TRUE(DottedLinePoints(0, 0, 50, 0, -1, 8).empty());
  EXPECT_TRUE(DottedLinePoints(0, 0, 50, 0, 0, -8).empty());
  EXPECT_TRUE(DottedLinePoints(0, 0, 50, 0, 0, 0).empty());
}

TEST(DottedLine, DrawsOnlyInsideTheCanvasAndWhereDirty) {
  TestCanvas tc(200, 100);
  ASSERT_TRUE(tc.Ok());
  auto count = [&] {
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) n += tc.Pixel(x, y) == 0xFFFF;
    return n;
  };
  tc.canvas->ClearDirty();
  DrawDottedLine(tc.canvas, 10, 10, 150, 10, 0, 8, 0xFFFF);
  EXPECT_EQ(count(), 0) << "nothing dirty, nothing drawn";
  tc.canvas->MarkAllDirty();
  // x = 250 is past the 200-pixel width, and the line is dropped whole, not clipped at the edge.
  DrawDottedLine(tc.canvas, 10, 10, 250, 10, 0, 8, 0xFFFF);
  EXPECT_EQ(count(), 0) << "an end outside the canvas";
  DrawDottedLine(tc.canvas, 10, 10, 150, 10, 0, 8, 0xFFFF);
  EXPECT_EQ(count(), int(DottedLinePoints(10, 10, 150, 10, 0, 8).size()));
  EXPECT_EQ(tc.Pixel(18, 10), 0xFFFF);
}
