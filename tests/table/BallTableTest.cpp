// The table model: layouts, placements and the geometric queries.
#include <gtest/gtest.h>

#include "client/table/BallTable.h"

using table::kBallCount;

TEST(BallTable, RackPutsEveryBallOnItsSpotOrInTheTriangle) {
  BallTable t;
  t.balls[3].vx = 50;
  t.balls[9].onTable = 0;
  t.Rack();
  EXPECT_EQ(t.ballCount, 22);
  for (int i = 0; i < kBallCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.balls[i].onTable, 1);
    EXPECT_EQ(t.balls[i].vx, 0);
  }
  TablePoint p;
  ASSERT_TRUE(t.GetBallPos(6, p));
  EXPECT_EQ(p, (TablePoint{160, 252}));
  ASSERT_TRUE(t.GetBallPos(21, p));
  EXPECT_EQ(p, (TablePoint{567, 190}));
  ASSERT_TRUE(t.GetBallPos(14, p));
  EXPECT_EQ(p, (TablePoint{639, 230}));
  EXPECT_EQ(t.GetCueBallPos(), (TablePoint{100, 190}));
  EXPECT_FALSE(t.GetBallPos(22, p));
  EXPECT_FALSE(t.GetBallPos(-1, p));
  // A racked table comes to rest in its first step: nothing moves.
  t.Step();
  EXPECT_FALSE(t.Step());
}

TEST(BallTable, PointsRemaining) {
  BallTable t;
  EXPECT_EQ(t.PointsRemaining(), 147);
  EXPECT_FALSE(t.AllObjectBallsPotted());
  for (int i = 2; i < kBallCount; ++i) t.balls[i].onTable = 0;
  EXPECT_EQ(t.PointsRemaining(), 7);
  t.balls[1].onTable = 0;
  EXPECT_EQ(t.PointsRemaining(), 0);
  EXPECT_TRUE(t.AllObjectBallsPotted());
  t.ClearTable();
  EXPECT_EQ(t.PointsRemaining(), 0);
  EXPECT_FALSE(t.IsCueBallOnTable());
}

TEST(BallTable, BallValues) {
  const int expected[] = {0, 7, 6, 5, 4, 3, 2, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(BallTable::BallValue(i), expected[i]) << i;
  EXPECT_EQ(BallTable::BallValue(21), 1);
  EXPECT_EQ(BallTable::BallValue(22), 0);
  EXPECT_EQ(BallTable::BallValue(-1), 0);
}

TEST(BallTable, IsInDBoundaries) {
  struct Case {
    TablePoint p;
    bool in;
  };
  const Case cases[] = {
      {{160, 252}, false},  // squared distance exactly 3600: the test is strict
      {{160, 251}, true},   {{161, 192}, false},  // beyond the baulk line
      {{100, 192}, false},  {{101, 192}, true},   {{160, 132}, false}, {{160, 133}, true},
      {{INT32_MIN, INT32_MIN}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(BallTable::IsInD(c.p), c.in);
  }
}

TEST(BallTable, BallAtUsesTheTruncatedPositionAndTheHitDisc) {
  BallTable t;
  t.ClearTable();
  t.balls[5].onTable = 1;
  t.balls[5].x = 300.9;  // truncated to 300
  t.balls[5].y = 200.2;
  struct Case {
    TablePoint p;
    int ball;
  };
  const Case cases[] = {
      {{312, 200}, 5},  {{313, 200}, -1}, {{288, 200}, 5},  {{287, 200}, -1},
      {{300, 212}, 5},  {{300, 213}, -1}, {{309, 209}, 5},  // 81 + 81 = 162 <= 170
      {{310, 209}, -1},                                     // 100 + 81 = 181
      {{311, 206}, 5},                                      // 121 + 36 = 157
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.x << "," << c.p.y);
    EXPECT_EQ(t.BallAt(c.p), c.ball);
  }
  // The lowest index wins where discs overlap; balls off the table never answer.
  t.balls[2].onTable = 1;
  t.balls[2].x = 305;
  t.balls[2].y = 200;
  EXPECT_EQ(t.BallAt({306, 200}), 2);
  t.balls[2].onTable = 0;
  EXPECT_EQ(t.BallAt({306, 200}), 5);
}

TEST(BallTable, SpotOccupiedIgnoresTheCueBall) {
  BallTable t;
  EXPECT_FALSE(t.IsSpotOccupied({100, 190}));  // only the cue ball is there
  EXPECT_TRUE(t.IsSpotOccupied({160, 209}));   // 19 from the brown
  EXPECT_FALSE(t.IsSpotOccupied({160, 210}));  // exactly 20: free
  t.balls[4].onTable = 0;
  EXPECT_FALSE(t.IsSpotOccupied({160, 195}));
}

TEST(BallTable, FindCueBallSpot) {
  BallTable t;
  TablePoint p;
  EXPECT_TRUE(t.FindCueBallSpot(p, false));
  EXPECT_EQ(p, (TablePoint{100, 190}));

  // A ball on the cue ball's spot: the scan starts at x = 160 and tries
  // 191 - k, then 193 + k; below the brown comes free first (k = 17).
  t.balls[7].x = 100;
  t.balls[7].y = 190;
  EXPECT_TRUE(t.FindCueBallSpot(p, false));
  EXPECT_EQ(p, (TablePoint{160, 210}));

  // Every place of the narrow search covered (a grid 27 apart leaves no point
  // 20 or more from every ball): only the wide search finds a place.
  BallTable full;
  full.ClearTable();
  int ball = 1;
  for (int x : {114, 141, 168}) {
    for (int y : {146, 173, 200, 227, 254}) {
      full.balls[ball].onTable = 1;
      full.balls[ball].x = x;
      full.balls[ball].y = y;
      ++ball;
    }
  }
  full.balls[ball].onTable = 1;
  full.balls[ball].x = 100;
  full.balls[ball].y = 190;
  EXPECT_FALSE(full.FindCueBallSpot(p, false));
  EXPECT_EQ(p, (TablePoint{101, 251}));  // the last candidate tried
  EXPECT_TRUE(full.FindCueBallSpot(p, true));
  EXPECT_LE(p.x, 100);
  EXPECT_FALSE(full.IsSpotOccupied(p));
}

TEST(BallTable, FindFreePointOnLine) {
  BallTable t;
  TablePoint p;
  t.FindFreePointOnLine(p);
  EXPECT_EQ(p, (TablePoint{175, 174}));
  t.balls[4].x = 175;
  t.balls[4].y = 180;  // covers y 161..199 on x = 175
  t.FindFreePointOnLine(p);
  EXPECT_EQ(p, (TablePoint{175, 200}));
}

TEST(BallTable, PlacementsRoundHalfAwayAndRespectCapacity) {
  BallTable t;
  t.balls[0].x = -2.5;
  t.balls[0].y = 2.5;
  t.balls[3].onTable = 0;
  BallPlacement out[22];
  EXPECT_EQ(t.GetPlacements(out, 21), 0u);
  ASSERT_EQ(t.GetPlacements(out, 22), 22u);
  EXPECT_EQ(out[0], (BallPlacement{-3, 3, 1}));
  EXPECT_EQ(out[3].onTable, 0);
  EXPECT_EQ(t.GetCueBallPos(), (TablePoint{-2, 3}));  // the view's rule rounds half up
}

TEST(BallTable, SetPlacementsResetsEveryBallOutsideTheList) {
  BallTable t;
  for (Ball& b : t.balls) {
    b.vx = 30;
    b.sideSpin = 2;
  }
  BallPlacement in[22];
  for (int i = 0; i < 22; ++i) in[i] = {10 + i, 20 + i, i % 2};
  ASSERT_TRUE(t.SetPlacements(in, 22));
  EXPECT_EQ(t.ballCount, 22);
  BallPlacement out[22];
  ASSERT_EQ(t.GetPlacements(out, 22), 22u);
  for (int i = 0; i < 22; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out[i], in[i]);
    EXPECT_EQ(t.balls[i].vx, 0);
    EXPECT_EQ(t.balls[i].sideSpin, 0);
  }

  // A short list: ball n itself is reset too, not only n + 1 onwards.
  for (Ball& b : t.balls) b.vx = 30;
  ASSERT_TRUE(t.SetPlacements(in, 5));
  EXPECT_EQ(t.ballCount, 5);
  EXPECT_EQ(t.balls[5].vx, 0);
  EXPECT_EQ(t.balls[5].x, 0);
  EXPECT_EQ(t.balls[21].vx, 0);
  EXPECT_EQ(t.GetPlacements(out, 5), 5u);

  // More than the table holds is cut to 22.
  BallPlacement many[30] = {};
  ASSERT_TRUE(t.SetPlacements(many, 30));
  EXPECT_EQ(t.ballCount, 22);
}

TEST(BallTable, RoundPositionsAndCueBallPlacing) {
  BallTable t;
  t.balls[2].x = 10.5;
  t.balls[2].y = -10.5;
  t.RoundPositions();
  EXPECT_EQ(t.balls[2].x, 11);
  EXPECT_EQ(t.balls[2].y, -10);
  t.balls[0].onTable = 0;
  t.balls[0].needsRedraw = false;
  t.PlaceCueBallAtStart();
  EXPECT_TRUE(t.IsCueBallOnTable());
  EXPECT_TRUE(t.balls[0].needsRedraw);
  EXPECT_EQ(t.GetCueBallPos(), (TablePoint{175, 190}));
  EXPECT_EQ(WindowToTable(28, 105), (TablePoint{0, 0}));
}
