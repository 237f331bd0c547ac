// The ghost-ball guide against the physics: for constructed layouts and aims
// the drawn ghost ball sits where the cue ball is when a simulated shot makes
// its first contact, and the object ball's drawn direction is the one the
// contact gives it. Keyboard turning of the aim is checked here too.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "client/tableview/AimKeys.h"
#include "client/tableview/GhostGuide.h"
#include "client/tableview/TableView.h"
#include "platform/ManualClock.h"
#include "platform/WindowMessages.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

struct Placed {
  int ball;
  int x, y;
};

BallTable Layout(TablePoint cue, const std::vector<Placed>& balls) {
  BallTable t;
  BallPlacement p[table::kBallCount] = {};
  p[0] = {cue.x, cue.y, 1};
  for (const Placed& b : balls) p[b.ball] = {b.x, b.y, 1};
  t.SetPlacements(p, table::kBallCount);
  return t;
}

// What a real shot does: the cue ball's place when the step that makes its
// first contact begins, and the object ball's velocity right after it; or,
// without a ball contact, where the cue ball is when it first meets a cushion.
struct Simulated {
  bool ball = false;
  int object = -1;
  double cueX = 0, cueY = 0;
  double objectVx = 0, objectVy = 0;
};

Simulated Simulate(BallTable t, const ShotParams& shot) {
  Simulated s;
  t.Strike(shot);
  for (int step = 0; step < 200000; ++step) {
    const Ball before = t.balls[0];
    const bool moving = t.Step();
    if (t.outcome.firstHit != ShotOutcome::kNone) {
      s.ball = true;
      s.object = t.outcome.firstHit;
      s.cueX = before.x;
      s.cueY = before.y;
      s.objectVx = t.balls[s.object].vx;
      s.objectVy = t.balls[s.object].vy;
      return s;
    }
    if (t.outcome.cushionTouched || !moving) break;
  }
  s.cueX = t.balls[0].x;
  s.cueY = t.balls[0].y;
  return s;
}

double Degrees(double dx, double dy) { return std::atan2(dy, dx) * 180 / kPi; }
double AngleBetween(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }
}  // namespace

TEST(GhostGuide, DrawnWhereTheSimulatedShotMeets) {
  const struct Case {
    const char* name;
    TablePoint cue;
    std::vector<Placed> balls;
    TablePoint aim;
    int power;
    int object;     // first ball met, -1 for a cushion
    bool tangent;   // the cue ball goes on across the line of centres
  } cases[] = {
      {"straight", {200, 190}, {{3, 370, 190}}, {370, 190}, 60, 3, false},
      {"thin cut", {200, 190}, {{3, 370, 207}}, {370, 190}, 80, 3, true},
      {"half-ball cut, long", {120, 300}, {{2, 545, 190}}, {545, 176}, 100, 2, true},
      {"ball in the way", {200, 190}, {{2, 545, 190}, {7, 290, 198}}, {545, 190}, 70, 7, true},
      {"along the top cushion", {150, 14}, {{6, 400, 15}}, {400, 11}, 50, 6, false},
      {"low power, steep", {400, 300}, {{4, 430, 120}}, {422, 120}, 25, 4, true},
      {"nothing in the way", {200, 190}, {{3, 370, 300}}, {300, 20}, 60, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BallTable t = Layout(c.cue, c.balls);
    GhostGuide guide;
    guide.Update(t, t.GetCueBallPos(), c.aim, c.power, nullptr, 28, 105);
    const GhostShape& shape = guide.Shape();
    ASSERT_TRUE(shape.shown);

    ShotParams shot;
    shot.aimX = c.aim.x;
    shot.aimY = c.aim.y;
    shot.power = c.power;
    const Simulated sim = Simulate(t, shot);
    ASSERT_EQ(sim.ball, c.object >= 0);
    EXPECT_LE(std::hypot(shape.ghost.x - (sim.cueX + 28), shape.ghost.y - (sim.cueY + 105)), 1.0)
        << "ghost at " << shape.ghost.x << "," << shape.ghost.y << ", shot meets at " << sim.cueX + 28 << ","
        << sim.cueY + 105;
    // The probe's shortcuts (balls off the path left out, quiet steps as a
    // bare advance) change nothing: the contact is the shot's to the bit.
    EXPECT_EQ(guide.Probe().cueX, sim.cueX);
    EXPECT_EQ(guide.Probe().cueY, sim.cueY);
    if (c.object < 0) {
      EXPECT_EQ(shape.end, AimProbe::End::Cushion);
      EXPECT_FALSE(shape.objectLine);
      continue;
    }
    EXPECT_EQ(sim.object, c.object);
    EXPECT_EQ(guide.Probe().objectBall, c.object);
    ASSERT_TRUE(shape.objectLine);
    const double drawn = Degrees(shape.objectTo.x - shape.objectFrom.x, shape.objectTo.y - shape.objectFrom.y);
    const double real = Degrees(sim.objectVx, sim.objectVy);
    EXPECT_LE(AngleBetween(drawn, real), 1.0) << "drawn " << drawn << " deg, simulated " << real << " deg";
    EXPECT_EQ(shape.cueLine, c.tangent);
    if (shape.cueLine) {
      // The tangent line stands square to the object ball's line.
      const double tangent = Degrees(shape.cueTo.x - shape.cueFrom.x, shape.cueTo.y - shape.cueFrom.y);
      EXPECT_NEAR(AngleBetween(tangent, real), 90.0, 4.0);
    }
  }
}

TEST(GhostGuide, ProbesAgainOnlyWhenSomethingChanged) {
  BallTable t = Layout({200, 190}, {{3, 370, 190}});
  GhostGuide guide;
  guide.Update(t, t.GetCueBallPos(), {370, 190}, 60, nullptr, 28, 105);
  guide.Update(t, t.GetCueBallPos(), {370, 190}, 60, nullptr, 28, 105);
  EXPECT_EQ(guide.Probes(), 1u);
  guide.Update(t, t.GetCueBallPos(), {370, 190}, 61, nullptr, 28, 105);
  EXPECT_EQ(guide.Probes(), 2u);
  t.balls[3].y += 1;
  guide.Update(t, t.GetCueBallPos(), {370, 190}, 61, nullptr, 28, 105);
  EXPECT_EQ(guide.Probes(), 3u);
  // A cue ball in a pocket has no guide.
  t.balls[0].onTable = 0;
  guide.Update(t, t.GetCueBallPos(), {370, 190}, 61, nullptr, 28, 105);
  EXPECT_FALSE(guide.Shape().shown);
}

TEST(AimKeys, ArrowsTurnAndChangePowerSpaceStrikes) {
  const struct {
    uintptr_t key;
    bool shift;
    double turn;
    int power;
    bool strike;
  } cases[] = {
      {VK_LEFT, false, -1.0, 0, false}, {VK_LEFT, true, -0.1, 0, false}, {VK_RIGHT, false, 1.0, 0, false},
      {VK_RIGHT, true, 0.1, 0, false},  {VK_UP, false, 0, 5, false},     {VK_UP, true, 0, 1, false},
      {VK_DOWN, false, 0, -5, false},   {VK_DOWN, true, 0, -1, false},   {VK_SPACE, false, 0, 0, true},
      {VK_RETURN, false, 0, 0, false},  {'A', true, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "key " << c.key << (c.shift ? " with shift" : ""));
    const AimKey k = AimKeyFor(c.key, c.shift);
    EXPECT_DOUBLE_EQ(k.turnDegrees, c.turn);
    EXPECT_EQ(k.powerStep, c.power);
    EXPECT_EQ(k.strike, c.strike);
    EXPECT_EQ(k.Any(), c.turn != 0 || c.power != 0 || c.strike);
  }
}

TEST(TableViewKeyboardAim, TurnsAboutTheCueBallWithoutDrift) {
  ManualClock clock;
  ProcessMutex mutex;
  TableView view(mutex, clock);
  view.Create(nullptr, nullptr, false);
  view.MoveCueBall({200, 190});
  EXPECT_FALSE(view.TurnAim(1.0));  // not aiming: nothing turns
  view.OnMouseMove({28 + 400, 105 + 190});
  view.StartAiming(false);
  ASSERT_EQ(view.Cue().Aim(), (TablePoint{400, 190}));

  // Ten tenths make a degree; 360 single degrees come back to the start.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(view.TurnAim(0.1));
  const TablePoint oneDegree{200 + int32_t(std::lround(1000 * std::cos(kPi / 180))),
                             190 + int32_t(std::lround(1000 * std::sin(kPi / 180)))};
  EXPECT_EQ(view.Cue().Aim(), oneDegree);
  EXPECT_EQ(view.GetShotAim(), oneDegree);
  for (int i = 0; i < 361; ++i) view.TurnAim(-1.0);
  EXPECT_EQ(view.Cue().Aim(), (TablePoint{1200, 190}));
  // The aim point stays inside what the server accepts for an aim.
  for (int i = 0; i < 360; ++i) {
    view.TurnAim(1.0);
    const TablePoint a = view.Cue().Aim();
    ASSERT_TRUE(a.x >= -1000 && a.x <= 2000 && a.y >= -1000 && a.y <= 2000);
    // The dotted line ends where the line of aim leaves the cloth.
    const TablePoint end = view.Cue().LineEnd();
    ASSERT_TRUE(end.x >= 0 && end.x <= 744 && end.y >= 0 && end.y <= 384) << end.x << "," << end.y;
  }
  // The mouse takes the aim back.
  view.OnMouseMove({28 + 300, 105 + 100});
  EXPECT_EQ(view.Cue().Aim(), (TablePoint{300, 100}));
}
