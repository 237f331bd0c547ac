// Putting colours and the cue ball back, and the snookered test behind the free ball.
#include <gtest/gtest.h>

#include <vector>

#include "client/table/BallTable.h"
#include "server/Respot.h"
#include "server/Snookered.h"
#include "tests/server/RefereeTestLayouts.h"

namespace {

using namespace table;

constexpr TablePoint kSpot(int ball) { return {kSpots[ball].x, kSpots[ball].y}; }

TEST(Respot, ColourGoesToTheFirstFreePlaceInOrder) {
  struct Case {
    const char* name;
    TableLayout layout;  // the colour to re-spot is off the table here
    int colour;
    TablePoint expected;
  } cases[] = {
      {"own spot free", LayoutOf({{kCueBall, {300, 300}}}), kBlue, kSpot(kBlue)},
      {"own spot under the cue ball: the black's spot",
       LayoutOf({{kCueBall, {545, 195}}}), kPink, kSpot(kBlack)},
      {"own, black and pink spots taken: the blue's",
       LayoutOf({{kCueBall, {165, 130}}, {kBlack, kSpot(kBlack)}, {7, {550, 180}}}), kGreen, kSpot(kBlue)},
      {"a ball 20 away does not block",
       LayoutOf({{7, {370, 170}}}), kBlue, kSpot(kBlue)},
      {"every spot taken: along the line towards the top cushion",
       LayoutOf({{kCueBall, {370, 195}}, {kBlack, kSpot(kBlack)}, {kPink, kSpot(kPink)}, {kBrown, kSpot(kBrown)},
                 {kGreen, kSpot(kGreen)}, {kYellow, kSpot(kYellow)}}),
       kBlue, {390, 190}},
      {"the black goes the other way",
       LayoutOf({{7, {690, 190}}, {kPink, kSpot(kPink)}, {kBlue, kSpot(kBlue)}, {kBrown, kSpot(kBrown)},
                 {kGreen, kSpot(kGreen)}, {kYellow, kSpot(kYellow)}}),
       kBlack, {670, 190}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableLayout layout = c.layout;
    RespotColour(layout, c.colour);
    EXPECT_EQ(layout[size_t(c.colour)], (BallPlacement{c.expected.x, c.expected.y, 1}));
    EXPECT_TRUE(NoOverlap(layout));
  }
}

TEST(Respot, FullLineTowardsTheCushionTurnsBack) {
  // Reds every 20 pixels from the pink spot to the cushion, and every spot taken.
  TableLayout layout = LayoutOf({{kBlack, kSpot(kBlack)}, {kBlue, kSpot(kBlue)}, {kBrown, kSpot(kBrown)},
                                 {kGreen, kSpot(kGreen)}, {kYellow, kSpot(kYellow)}});
  // Reds from the pink's spot up to the black's, and beyond it to the cushion:
  // no free point is left between 545 and 734.
  int red = kFirstRed;
  for (int x : {545, 565, 585, 605, 625, 645, 665, 710, 730}) layout[size_t(red++)] = BallPlacement{x, 190, 1};
  ASSERT_TRUE(NoOverlap(layout));
  RespotColour(layout, kPink);
  EXPECT_EQ(layout[kPink], (BallPlacement{525, 190, 1}));
  EXPECT_TRUE(NoOverlap(layout));
}

TEST(Respot, SeveralColoursFromTheHighestDown) {
  // Black and pink down on a foul, with a red on the black's spot: the black
  // takes the pink's spot, and the pink the next free one, the blue's.
  TableLayout layout = LayoutOf({{kCueBall, {300, 300}}, {7, kSpot(kBlack)}, {kBrown, kSpot(kBrown)}});
  for (int c : {kBlack, kPink}) RespotColour(layout, c);
  EXPECT_EQ(layout[kBlack], (BallPlacement{545, 190, 1}));
  EXPECT_EQ(layout[kPink], (BallPlacement{370, 190, 1}));
}

TEST(Respot, CueBallInHandLandsFreeInTheD) {
  TableLayout layout = LayoutOf({{kBrown, kSpot(kBrown)}});
  PlaceCueBallInD(layout);
  EXPECT_EQ(layout[kCueBall], (BallPlacement{120, 192, 1}));

  // A ball on the preferred point: the scan's first free point in the D.
  layout = LayoutOf({{7, {120, 192}}, {kBrown, kSpot(kBrown)}, {kGreen, kSpot(kGreen)}, {kYellow, kSpot(kYellow)}});
  PlaceCueBallInD(layout);
  const TablePoint p{layout[kCueBall].x, layout[kCueBall].y};
  EXPECT_TRUE(BallTable::IsInD(p));
  EXPECT_TRUE(IsPointFree(layout, p, kCueBall));
  EXPECT_EQ(p, (TablePoint{160, 210}));  // exactly 20 below the brown touches it: free
}

TEST(Snookered, StraightPathsToBothEdges) {
  const uint32_t red7 = 1u << 7;
  struct Case {
    const char* name;
    TableLayout layout;
    uint32_t on;
    bool snookered;
  } cases[] = {
      {"clear path", LayoutOf({{kCueBall, {100, 100}}, {7, {400, 100}}}), red7, false},
      {"full ball in the way", LayoutOf({{kCueBall, {100, 100}}, {kBlue, {250, 100}}, {7, {400, 100}}}), red7, true},
      {"one edge blocked is enough", LayoutOf({{kCueBall, {100, 100}}, {kBlue, {250, 128}}, {7, {400, 100}}}), red7, true},
      {"ball wide of both edges", LayoutOf({{kCueBall, {100, 100}}, {kBlue, {250, 145}}, {7, {400, 100}}}), red7, false},
      {"ball behind the object ball", LayoutOf({{kCueBall, {100, 100}}, {kBlue, {430, 100}}, {7, {400, 100}}}), red7, false},
      {"a ball on never blocks", LayoutOf({{kCueBall, {100, 100}}, {8, {250, 100}}, {7, {400, 100}}}), red7 | 1u << 8, false},
      {"one red of two open", LayoutOf({{kCueBall, {100, 100}}, {kBlue, {250, 100}}, {7, {400, 100}}, {8, {100, 300}}}),
       red7 | 1u << 8, false},
      {"cue ball off the table", LayoutOf({{kBlue, {250, 100}}, {7, {400, 100}}}), red7, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSnookered(c.layout, c.on), c.snookered) << c.name;
  }
}

}  // namespace
