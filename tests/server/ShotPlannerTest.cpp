// The bot's shot choice, played out with the client's own physics and ruled
// by the server's referee.
#include <gtest/gtest.h>

#include <cmath>

#include "client/net/GamePhase.h"
#include "client/table/BallTable.h"
#include "server/Referee.h"
#include "tests/server/RefereeTestLayouts.h"
#include "tools/bot/ShotPlanner.h"
#include "tools/bot/ShotSimulation.h"

namespace {

using namespace table;

// The tests hand table layouts to ShotPlanner and play the returned shots through SimulateShot, so
// a plan is judged by what the balls then do and, for the pot, by the ruling Referee gives. The
// planning tests start from this state, a new frame with a red as the target. The remaining checks
// need no simulation: they compare angles, or look at where the cue ball is placed.
FrameState RedOn() {
  FrameState s = NewFrame(0);
  s.target = TARGET_RED;
  return s;
}

TEST(ShotPlanner, AimPointKeepsTheDirectionInsideTheAimRange) {
  for (const TablePoint from : {TablePoint{10, 10}, TablePoint{372, 190}, TablePoint{734, 374}}) {
    for (int k = 0; k < 64; ++k) {
      // The step is a 64th of a full turn, so the angles run from -pi round to one step short of
      // +pi.
      const double angle = -3.14159265358979 + k * 0.0981747704;
      const TablePoint aim = ShotPlanner::AimPointFor(from, angle);
      ASSERT_GE(aim.x, -1000);
      ASSERT_LE(aim.x, 2000);
      ASSERT_GE(aim.y, -1000);
      ASSERT_LE(aim.y, 2000);
      const double got = std::atan2(double(aim.y - from.y), double(aim.x - from.x));
      double diff = std::fabs(got - angle);
      // atan2 jumps at pi, so one direction can read as -3.1416 or +3.1416; that raw difference of
      // 6.2832 is folded back to 0.
      if (diff > 3.14159265358979) diff = 2 * 3.14159265358979 - diff;
      // Aim points are whole numbers, so a small error has to be allowed. Half a unit sideways is
      // 0.001 radians at a distance of 500 but 0.005 at 100, so a point close to the ball would be
      // too coarse to pass.
      EXPECT_LT(diff, 1.5e-3) << from.x << "," << from.y << " angle " << angle;
    }
  }
}

TEST(ShotPlanner, PotsAPlainRedAndTheShotReallyPots) {
  // A red 70 below the top middle pocket, the cue ball straight behind it.
  const TableLayout layout = LayoutOf({{kCueBall, {372, 260}}, {kBlack, {690, 190}}, {kPink, {545, 190}},
                                       {kBlue, {250, 300}}, {kBrown, {160, 190}}, {kGreen, {160, 130}},
                                       {kYellow, {160, 252}}, {7, {372, 60}}});
  ShotPlanner planner(10, 1);
  const PlannedShot plan = planner.Plan(RedOn(), layout, false);
  EXPECT_TRUE(plan.pot);
  EXPECT_EQ(plan.objectBall, 7);
  EXPECT_EQ(plan.shot, plan.intended);  // full skill adds no error
  const SimulatedShot played = SimulateShot(layout, plan.shot);
  ASSERT_TRUE(played.cameToRest);
  EXPECT_EQ(played.after[7].onTable, 0);
  // The ruling compares the layout before the shot with the one after it; one red potted without a
  // foul is worth one point.
  const ShotRuling r = Referee([] { return uint8_t(0); }).RuleShot(RedOn(), layout, played.after, played.outcome);
  EXPECT_EQ(r.fouls, FOUL_NONE);
  EXPECT_EQ(r.points, 1);
}

TEST(ShotPlanner, EscapesASnookerOffACushion) {
  // The only red straight behind the blue: no direct path is legal.
  const TableLayout layout = LayoutOf({{kCueBall, {100, 100}}, {kBlue, {250, 100}}, {7, {400, 100}}});
  ShotPlanner planner(10, 3);
  const PlannedShot plan = planner.Plan(RedOn(), layout, false);
  const SimulatedShot played = SimulateShot(layout, plan.shot);
  ASSERT_TRUE(played.cameToRest);
  // All three balls lie on y = 100 with the blue in between, so meeting ball 7 first means the cue
  // ball went round the blue.
  EXPECT_EQ(played.outcome.firstHit, 7);
  EXPECT_EQ(played.outcome.cushionTouched, 1);
}

TEST(ShotPlanner, BallInHandGoesOnAFreePointOfTheD) {
  TableLayout layout = RackedLayout();
  // The cue ball has no place yet; the true passed to Plan below says it is in hand, and the
  // planner answers with cuePlace.
  layout[kCueBall] = BallPlacement{};
  layout[9] = BallPlacement{120, 192, 1};  // a red on the preferred point
  ShotPlanner planner(10, 2, 8);
  const PlannedShot plan = planner.Plan(RedOn(), layout, true);
  EXPECT_TRUE(BallTable::IsInD(plan.cuePlace));
  // The chosen place goes back into the layout so that the overlap check sees the cue ball
  // together with red 9 at (120, 192).
  layout[kCueBall] = BallPlacement{plan.cuePlace.x, plan.cuePlace.y, 1};
  EXPECT_TRUE(NoOverlap(layout));
}

TEST(ShotPlanner, LowerSkillMissesByMore) {
  const TableLayout layout = RackedLayout();
  double spread[2] = {};
  const int skills[2] = {9, 0};
  for (int k = 0; k < 2; ++k) {
    // The two planners differ in skill alone, which makes their total errors over six plans
    // comparable.
    ShotPlanner planner(skills[k], 7, 4);
    for (int n = 0; n < 6; ++n) {
      const PlannedShot plan = planner.Plan(RedOn(), layout, false);
      const TablePoint c = plan.cuePlace;
      const double a = std::atan2(double(plan.shot.aimY - c.y), double(plan.shot.aimX - c.x));
      const double b = std::atan2(double(plan.intended.aimY - c.y), double(plan.intended.aimX - c.x));
      spread[k] += std::fabs(a - b);
      // The error added to a shot must not carry its power out of the range 5 to 100.
      EXPECT_GE(plan.shot.power, 5);
      EXPECT_LE(plan.shot.power, 100);
    }
  }
  // Index 0 is skill 9, which must still miss by something, unlike skill 10 in the potting test;
  // index 1 is skill 0.
  EXPECT_GT(spread[0], 0.0);
  EXPECT_GT(spread[1], spread[0]);
}

}  // namespace
