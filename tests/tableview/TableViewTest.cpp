#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "client/tableview/TableView.h"
#include "client/tableview/TooltipPlacement.h"
#include "platform/ManualClock.h"
#include "tests/tableview/CanvasFixture.h"

namespace {
// A view over its own mutex and a clock that never moves by itself, so the
// simulation timer of a struck shot waits until the test advances it.
struct ViewFixture {
  ManualClock clock;
  ProcessMutex mutex;
  TableView view{mutex, clock};
  std::vector<int> cursors;

  ViewFixture() {
    view.cursorObserver = [this](int kind) { cursors.push_back(kind); };
    view.Create(nullptr, nullptr, false);
  }
  // Window point of a table point.
  static POINT At(int x, int y) { return {x + 28, y + 105}; }
  int Frames(int max, bool (*until)(const TableView&)) {
    for (int i = 1; i <= max; ++i) {
      view.OnFrame();
      if (until(view)) return i;
    }
    return -1;
  }
};
}  // namespace

TEST(TableViewStroke, FullPowerPullsBack24FramesThenStrikesAfter14) {
  ViewFixture f;
  f.view.OnMouseMove(ViewFixture::At(600, 190));
  f.view.StartAiming(true);
  EXPECT_EQ(f.view.Cue().Pull(), 5);
  ShotParams shot{600, 190, 0, 0, 100, 0};
  f.view.PlayShot(shot);
  EXPECT_TRUE(f.view.PullingBack());
  EXPECT_FALSE(f.view.Cue().LineVisible());
  EXPECT_EQ(f.Frames(100, [](const TableView& v) { return !v.PullingBack(); }), 24);
  EXPECT_EQ(f.view.Cue().Pull(), 100);
  EXPECT_EQ(f.Frames(100, [](const TableView& v) { return v.ShotsStruck() > 0; }), 14);
  EXPECT_FALSE(f.view.Aiming());
  EXPECT_TRUE(f.view.Simulation().IsRunning());
  f.view.StopSimulation();
  EXPECT_FALSE(f.view.Simulation().IsRunning());
  EXPECT_EQ(f.cursors.back(), CURSOR_NORMAL);
}

TEST(TableViewStroke, CuePulledBeyondThePowerGoesStraightForward) {
  ViewFixture f;
  f.view.StartAiming(false);
  f.view.SetPowerTarget(60);
  EXPECT_TRUE(f.view.PullAdjusting());
  EXPECT_EQ(f.Frames(50, [](const TableView& v) { return !v.PullAdjusting(); }), 14);  // 5 -> 60 by 4
  EXPECT_EQ(f.view.Cue().Pull(), 60);
  f.view.PlayShot(ShotParams{600, 190, 0, 0, 20, 0});
  EXPECT_FALSE(f.view.PullingBack());
  // 60 forward: 1 + 2 + ... + 11 = 66.
  EXPECT_EQ(f.Frames(50, [](const TableView& v) { return v.ShotsStruck() > 0; }), 11);
  f.view.StopSimulation();
}

TEST(TableViewAim, OutsideTheTableTheAimSitsOnTheEdge) {
  ViewFixture f;
  f.view.MoveCueBall({100, 190});
  struct Case {
    POINT mouse;
    TablePoint aim;
  } cases[] = {
      {{790, 105 + 190}, {744, 190}},  // right of the table, level with the ball
      {{28 + 100, 20}, {100, 0}},      // above it
      {{28 + 400, 105 + 100}, {400, 100}},  // on the table: the point itself
  };
  for (const Case& c : cases) {
    f.view.OnMouseMove(c.mouse);
    f.view.StartAiming(false);
    EXPECT_EQ(f.view.Cue().Aim(), c.aim) << c.mouse.x << "," << c.mouse.y;
  }
  // An aim on the ball itself is nudged so the shot keeps a direction.
  f.view.Cue().SetAim({100, 190}, false);
  EXPECT_EQ(f.view.GetShotAim(), (TablePoint{101, 190}));
}

TEST(TableViewAim, CueSitsBehindTheBallOppositeTheAim) {
  ViewFixture f;
  f.view.MoveCueBall({300, 200});
  f.view.OnMouseMove(ViewFixture::At(400, 200));
  f.view.StartAiming(false);
  CueStick& cue = f.view.Cue();
  EXPECT_FLOAT_EQ(cue.Angle(), 0.0f);
  EXPECT_EQ(cue.Tip(), (TablePoint{300 - 18, 200}));  // pull 5 + 13
  f.view.OnMouseMove(ViewFixture::At(300, 100));
  EXPECT_NEAR(cue.Angle(), -1.5707963f, 1e-6);
  EXPECT_EQ(cue.Tip(), (TablePoint{300, 218}));
  f.view.OnMouseMove(ViewFixture::At(200, 200));
  EXPECT_NEAR(cue.Angle(), -3.1415927f, 1e-6);
  EXPECT_EQ(cue.Tip(), (TablePoint{318, 200}));
}

TEST(TableViewGlide, RemoteMovesGlideOnlyWhenLongEnough) {
  ViewFixture f;
  f.view.Cue().SetAim({300, 200}, false);
  f.view.GlideAim({303, 202}, true);  // under 5: at once
  EXPECT_FALSE(f.view.AimGlide().active);
  EXPECT_EQ(f.view.Cue().Aim(), (TablePoint{303, 202}));
  f.view.GlideAim({403, 202}, true);  // 100 pixels in steps of 10
  EXPECT_TRUE(f.view.AimGlide().active);
  EXPECT_EQ(f.Frames(30, [](const TableView& v) { return !v.AimGlide().active; }), 10);
  EXPECT_EQ(f.view.Cue().Aim(), (TablePoint{403, 202}));
  // A far aim off the window, as a computer player sends, ends where the line
  // from the cue ball leaves the table (here the top cushion line).
  const TablePoint ball = f.view.Cue().Ball();
  f.view.GlideAim({2000, -1000}, true);
  EXPECT_LE(f.Frames(30, [](const TableView& v) { return !v.AimGlide().active; }), 10);
  const double topX = ball.x + (2000.0 - ball.x) * ball.y / (ball.y + 1000.0);
  EXPECT_EQ(f.view.Cue().Aim(), (TablePoint{int32_t(std::lround(topX)), 0}));

  f.view.GlideCueBall({100, 190}, false);
  f.view.GlideCueBall({115, 190}, true);  // under 20: at once
  EXPECT_FALSE(f.view.CueBallGlide().active);
  EXPECT_EQ(f.view.Table().GetCueBallPos(), (TablePoint{115, 190}));
  f.view.GlideCueBall({155, 160}, true);  // 50 pixels: step 2, 25 frames
  EXPECT_EQ(f.Frames(40, [](const TableView& v) { return !v.CueBallGlide().active; }), 25);
  EXPECT_EQ(f.view.Table().GetCueBallPos(), (TablePoint{155, 160}));
}

TEST(TableViewPlacement, CursorAndLegalityFollowTheD) {
  ViewFixture f;
  f.view.BeginCueBallPlacement();
  struct Case {
    TablePoint p;
    int cursor;
    bool canPlace;
    TablePoint ball;
  } cases[] = {
      {{140, 190}, CURSOR_HAND, true, {140, 190}},       // in the D
      {{300, 190}, CURSOR_FORBIDDEN, false, {300, 190}},  // follows, but not here
      {{160, 130}, CURSOR_FORBIDDEN, false, {160, 130}},  // on the green
      {{5, 190}, CURSOR_NORMAL, false, {160, 130}},       // outside: the ball stays
  };
  for (const Case& c : cases) {
    f.view.OnMouseMove(ViewFixture::At(c.p.x, c.p.y));
    EXPECT_EQ(f.cursors.back(), c.cursor) << c.p.x << "," << c.p.y;
    EXPECT_EQ(f.view.CanPlaceCueBall(), c.canPlace) << c.p.x << "," << c.p.y;
    EXPECT_EQ(f.view.Table().GetCueBallPos(), c.ball);
  }
  f.view.SetFreePlacement(true);
  f.view.OnMouseMove(ViewFixture::At(300, 190));
  EXPECT_TRUE(f.view.CanPlaceCueBall());
}

TEST(TableViewMarker, OnlyColoursCarryTheTargetMarker) {
  ViewFixture f;
  const struct {
    int ball;
    int target;
  } cases[] = {{6, 6}, {0, 255}, {7, 255}, {1, 1}, {255, 255}, {-3, 255}, {300, 255}};
  for (const auto& c : cases) {
    f.view.SetTargetMarker(c.ball);
    EXPECT_EQ(f.view.Table().targetBall, c.target) << c.ball;
  }
}

TEST(TableViewTooltip, FollowsTheHoveredBall) {
  ViewFixture f;
  f.view.OnMouseMove(ViewFixture::At(160, 130));  // green
  EXPECT_TRUE(f.view.Tooltip().shown);
  EXPECT_EQ(f.view.Tooltip().ball, 5);
  f.view.OnMouseMove(ViewFixture::At(160, 252));  // straight onto the yellow
  EXPECT_TRUE(f.view.Tooltip().shown);
  EXPECT_EQ(f.view.Tooltip().ball, 6);
  f.view.OnMouseMove(ViewFixture::At(400, 300));
  EXPECT_FALSE(f.view.Tooltip().shown);
}

// The plate naming a ball covers no ball, neither the one named nor those
// around it (the pack being aimed at), stays on the cloth and near its ball,
// and keeps off the line from the cue ball to the ball named.
TEST(TableViewTooltip, ThePlateKeepsOffEveryBall) {
  ViewFixture f;
  BallTable& table = f.view.Table();
  table.SetCueBallPos(TablePoint{130, 225});
  table.balls[table::kCueBall].onTable = 1;
  for (int ball = 0; ball < table::kBallCount; ++ball) {
    TablePoint at;
    ASSERT_TRUE(table.GetBallPos(ball, at));
    f.view.OnMouseMove(ViewFixture::At(at.x, at.y));
    const BallTooltip& tip = f.view.Tooltip();
    ASSERT_TRUE(tip.shown) << ball;
    ASSERT_EQ(tip.ball, ball);
    const TablePoint corner{tip.x - 28, tip.y - 30};
    EXPECT_FALSE(TooltipCoversABall(table, corner, BallTooltip::kWidth, BallTooltip::kHeight)) << ball;
    EXPECT_GE(corner.x, 0) << ball;
    EXPECT_GE(corner.y, 0) << ball;
    EXPECT_LE(corner.x + BallTooltip::kWidth, table::kTableWidth) << ball;
    EXPECT_LE(corner.y + BallTooltip::kHeight, table::kTableHeight) << ball;
    const int32_t nx = std::clamp(at.x, corner.x, corner.x + BallTooltip::kWidth);
    const int32_t ny = std::clamp(at.y, corner.y, corner.y + BallTooltip::kHeight);
    EXPECT_LE((nx - at.x) * (nx - at.x) + (ny - at.y) * (ny - at.y), 120 * 120) << ball;
    f.view.OnMouseMove(ViewFixture::At(5, 5));  // off the balls before the next
  }
  // The blue, aimed at from the D: the plate goes above it, not along the
  // line towards the pack or back towards the cue ball.
  TablePoint blue;
  table.GetBallPos(3, blue);
  f.view.OnMouseMove(ViewFixture::At(blue.x, blue.y));
  EXPECT_LT(f.view.Tooltip().y - 30 + BallTooltip::kHeight, blue.y - table::kBallRadius);
}

TEST(TableViewPaint, LowerIndexOnTopAndPottedBallsRepaintOnce) {
  TestCanvas tc;
  ASSERT_TRUE(tc.Ok());
  ManualClock clock;
  ProcessMutex mutex;
  TableView view(mutex, clock);
  view.Create(nullptr, tc.canvas, false);
  // Cue ball white, reds red: put the cue ball half over a red.
  MakeSolid(view.Images().balls[0], 20, 20, 0xFFFF);
  MakeSolid(view.Images().balls[7], 20, 20, 0xF800);
  TablePoint red;
  view.Table().GetBallPos(21, red);
  view.MoveCueBall({red.x + 10, red.y});
  tc.canvas->MarkAllDirty();
  view.Paint(tc.canvas);
  EXPECT_EQ(tc.Pixel(red.x + 28 + 5, red.y + 105), 0xFFFF);   // overlap: cue ball on top
  EXPECT_EQ(tc.Pixel(red.x + 28 - 5, red.y + 105), 0xF800);   // red alone

  // Pot the red: the next frame marks its last drawn square dirty once.
  view.OnFrame();
  tc.canvas->ClearDirty();
  view.Table().balls[21].onTable = 0;
  view.Table().balls[21].needsRedraw = true;
  view.OnFrame();
  const RECT last{red.x + 28 - 5, red.y + 105 - 5, red.x + 28 - 4, red.y + 105 - 4};
  EXPECT_TRUE(tc.canvas->IntersectsDirty(&last));
  tc.surface->Fill(0, nullptr);
  view.Paint(tc.canvas);
  EXPECT_EQ(tc.Pixel(red.x + 28 - 5, red.y + 105), 0);  // not drawn again
  tc.canvas->ClearDirty();
  view.OnFrame();
  EXPECT_FALSE(tc.canvas->IntersectsDirty(&last));
}
