// Ball motion: the strike, the two phases, contacts, cushions and pockets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "client/table/BallMotion.h"
#include "client/table/BallTable.h"
#include "platform/WindowMessages.h"
#include "tests/table/RecordingWindow.h"

namespace {

// A table with only the given balls on it, all at rest.
struct Placed {
  int ball;
  int x;
  int y;
};
void Lay(BallTable& t, std::initializer_list<Placed> balls) {
  BallPlacement layout[22] = {};
  for (const Placed& p : balls) layout[p.ball] = {p.x, p.y, 1};
  t.SetPlacements(layout, 22);
  while (t.Step()) {
  }
}

// Starts ball i moving with velocity (vx, vy) and natural roll.
void Roll(BallTable& t, int i, float vx, float vy) {
  Ball& b = t.balls[i];
  b.vx = vx;
  b.vy = vy;
  b.rollSpinX = -0.1f * vx;
  b.rollSpinY = -0.1f * vy;
  RestartMotion(b);
}

uint64_t RunToRest(BallTable& t, uint64_t limit = 1'000'000) {
  uint64_t steps = 0;
  while (steps < limit) {
    ++steps;
    if (!t.Step()) break;
  }
  return steps;
}

}  // namespace

TEST(Strike, PowerGivesTheSpeedAndAStillAimPointShootsAlongX) {
  struct Case {
    int power;
    float speed;
  };
  for (const Case c : {Case{100, 800}, Case{5, 40}, Case{50, 400}}) {
    SCOPED_TRACE(c.power);
    BallTable t;
    Lay(t, {{0, 300, 190}});
    t.Strike({300, 190, 0, 0, c.power, 0});  // aim point on the ball itself
    EXPECT_EQ(t.balls[0].vx, c.speed);
    EXPECT_EQ(t.balls[0].vy, 0);
    EXPECT_EQ(t.balls[0].phaseDirX, 1);
    EXPECT_FALSE(t.balls[0].atRest);
    EXPECT_FALSE(t.strongSpin);
    EXPECT_EQ(t.outcome.firstHit, 255);
  }
}

TEST(Strike, HitPointGivesFollowDrawAndSide) {
  BallTable t;
  Lay(t, {{0, 300, 190}});
  t.Strike({400, 190, 0, 20, 50, 0});  // above the centre: follow
  EXPECT_LT(t.balls[0].rollSpinX, 0);  // natural roll along +x has negative rollSpinX
  EXPECT_TRUE(t.strongSpin);
  t.Strike({400, 190, 0, -20, 50, 0});  // below: draw
  EXPECT_GT(t.balls[0].rollSpinX, 0);
  t.Strike({400, 190, 0, 2, 50, 0});
  EXPECT_FALSE(t.strongSpin);
  t.Strike({400, 190, 10, 0, 50, 0});  // left of centre
  EXPECT_LT(t.balls[0].sideSpin, 0);
  EXPECT_EQ(t.balls[0].rollSpinY, 0);  // no elevation: no swerve
  t.Strike({400, 190, 10, 0, 50, 40});  // raised cue: spin across the line of aim
  EXPECT_NE(t.balls[0].rollSpinY, 0);
  EXPECT_LT(t.balls[0].vx, 400);        // and less speed along the table
}

// Received shots may hold any integers: nothing they do may produce a NaN,
// an infinity or a ball that leaves the table for good.
TEST(Strike, HostileShotsStayFiniteAndOnTheTable) {
  const ShotParams shots[] = {
      {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {0, 0, 24, 24, 100, 72},
      {744, 0, -1000, 0, 1000, 90},
      {372, -12, 0, 1000, 100, 89},
  };
  for (const ShotParams& s : shots) {
    SCOPED_TRACE(testing::Message() << s.aimX << " " << s.aimY << " " << s.sideOffset << " " << s.heightOffset
                                    << " " << s.power << " " << s.elevation);
    BallTable t;
    BallPlacement layout[22];
    t.GetPlacements(layout, 22);
    layout[0] = {140, 222, 1};
    t.SetPlacements(layout, 22);
    t.Strike(s);
    EXPECT_LT(RunToRest(t), 1'000'000u);
    for (const Ball& b : t.balls) {
      EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.y));
      EXPECT_TRUE(std::isfinite(b.vx) && std::isfinite(b.sideSpin) && std::isfinite(b.rollSpinX));
      if (b.onTable) {
        EXPECT_GE(b.x, -20);
        EXPECT_LE(b.x, 764);
        EXPECT_GE(b.y, -30);
        EXPECT_LE(b.y, 414);
      }
    }
  }
}

// Many shots from many places: every one ends, and every ball stays finite and
// near the table. (Uses the generator's raw output, which is the same everywhere.)
TEST(Strike, RandomShotsAllComeToRestOnTheTable) {
  std::mt19937 random(20261215);
  for (int n = 0; n < 40; ++n) {
    BallTable t;
    BallPlacement layout[22];
    t.GetPlacements(layout, 22);
    layout[0] = {int(20 + random() % 700), int(20 + random() % 340), 1};
    for (int i = 1; i < 22; ++i) {
      if (random() % 3 == 0) layout[i] = {int(15 + random() % 714), int(15 + random() % 354), 1};
    }
    t.SetPlacements(layout, 22);
    const ShotParams s{int(random() % 744), int(random() % 384), int(random() % 49) - 24,
                       int(random() % 33) - 16, int(5 + random() % 96), int(random() % 73)};
    SCOPED_TRACE(testing::Message() << "shot " << n);
    t.Strike(s);
    EXPECT_LT(RunToRest(t), 1'000'000u);
    for (const Ball& b : t.balls) {
      ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y));
      if (b.onTable) {
        EXPECT_GE(b.x, -20);
        EXPECT_LE(b.x, 764);
        EXPECT_GE(b.y, -30);
        EXPECT_LE(b.y, 414);
      }
    }
  }
}

TEST(Motion, CentreBallOntoAStillBallPassesTheSpeedOn) {
  BallTable t;
  Lay(t, {{0, 300, 190}, {7, 400, 190}});
  t.Strike({400, 190, 0, 0, 50, 0});
  float before = 0;
  for (int i = 0; i < 10000 && t.outcome.firstHit == 255; ++i) {
    before = t.balls[0].vx;
    t.Step();
  }
  ASSERT_EQ(t.outcome.firstHit, 7);
  EXPECT_EQ(t.outcome.lowestHit, 7);
  // The cue ball keeps only its tangential part, which is nothing here; it
  // stops, apart from its spin. The red leaves along the line of centres.
  const Ball& cue = t.balls[0];
  const Ball& red = t.balls[7];
  EXPECT_EQ(cue.vy, 0);
  EXPECT_LT(std::fabs(cue.vx), 0.02f * before);
  EXPECT_EQ(red.vy, 0);
  EXPECT_NEAR(red.vx, 0.95f * before, 0.01f * before);
}

TEST(Motion, TouchingBallsAreNeverResolvedWithoutNormalSpeed) {
  BallTable t;
  Lay(t, {{0, 300, 190}, {7, 320, 190}});
  // The cue ball rolls along the line that touches the red: no normal speed
  // on either ball, so the pair is tested every step but never resolved.
  Roll(t, 0, 0, 100);
  t.Step();
  EXPECT_EQ(t.outcome.firstHit, 255);
  EXPECT_EQ(t.balls[7].vx, 0);
  EXPECT_TRUE(t.balls[7].atRest);
  // Two touching balls left alone stay as they are.
  Lay(t, {{0, 100, 100}, {7, 300, 190}, {8, 320, 190}});
  EXPECT_FALSE(t.Step());
  EXPECT_EQ(t.balls[8].x, 320);
}

TEST(Motion, RollingFromSixteenStopsAfterOneTimeUnit) {
  BallTable t;
  Lay(t, {{0, 100, 190}});
  Roll(t, 0, 16, 0);
  ASSERT_TRUE(t.balls[0].slideOver);  // natural roll: no slide
  int steps = 0;
  while (t.balls[0].vx != 0 && steps < 5000) {
    Advance(t.balls[0], motion::kStepTime);
    ++steps;
  }
  // 16 - 15 t reaches 1 at t = 1, step 1667 of 0.0006 (float sums land there).
  EXPECT_EQ(steps, 1667);
  EXPECT_TRUE(t.balls[0].atRest);
  // Distance: 16 t - 7.5 t^2 at t = 1 is 8.5 pixels.
  EXPECT_NEAR(t.balls[0].x, 108.5, 0.05);
}

TEST(Motion, SideSpinDecaysAndIsCutOffAtHalf) {
  struct Case {
    float spin;
    float after;
  };
  const Case cases[] = {{0.5f, 0}, {-0.5f, 0}, {0.4f, 0}, {0.6f, 0.6f - 2 * 0.0006f}, {-0.6f, -0.6f + 2 * 0.0006f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spin);
    Ball b;
    b.sideSpin = c.spin;
    RestartMotion(b);
    Advance(b, motion::kStepTime);
    EXPECT_FLOAT_EQ(b.sideSpin, c.after);
    EXPECT_EQ(b.atRest, c.after == 0);
  }
  Ball b;
  b.sideSpin = 0.6f;
  RestartMotion(b);
  int steps = 0;
  while (b.sideSpin != 0 && steps < 1000) {
    Advance(b, motion::kStepTime);
    ++steps;
  }
  EXPECT_EQ(steps, 85);  // 84 decays of 0.0012 bring it to 0.5 or below, the next clears it
}

TEST(Motion, BackSpinOnAStoppedBallStartsItMoving) {
  BallTable t;
  Lay(t, {{0, 300, 190}});
  Ball& b = t.balls[0];
  b.rollSpinX = 5;  // spin only: the contact point slips
  RestartMotion(b);
  t.Step();
  EXPECT_LT(b.vx, 0);
  RunToRest(t);
  EXPECT_LT(b.x, 300);
}

TEST(Cushions, MiddlePocketMouthIsOpenAndTheCushionsEitherSide) {
  struct Case {
    int x;
    bool bounced;
  };
  const Case cases[] = {{358, false}, {370, false}, {385, false}, {340, true}, {450, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    BallTable t;
    Lay(t, {{0, c.x, 9}});
    Roll(t, 0, 0, -5);
    t.Step();
    EXPECT_EQ(t.outcome.cushionTouched, c.bounced ? 1 : 0);
    EXPECT_EQ(t.balls[0].vy > 0, c.bounced);
  }
}

TEST(Cushions, EachCushionSendsTheBallBack) {
  struct Case {
    int x, y;
    float vx, vy;
  };
  const Case cases[] = {{9, 190, -100, 0}, {735, 190, 100, 0}, {200, 9, 0, -100}, {200, 375, 0, 100},
                        {-5, 190, -100, 0}, {750, 190, 100, 0}, {200, -15, 0, -100}, {200, 400, 0, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    BallTable t;
    Lay(t, {{0, c.x, c.y}});
    Roll(t, 0, c.vx, c.vy);
    t.Step();
    EXPECT_EQ(t.outcome.cushionTouched, 1);
    EXPECT_LT(t.balls[0].vx * c.vx + t.balls[0].vy * c.vy, 0);
    // The bounce keeps 0.75 of the speed.
    const float speed = std::hypot(t.balls[0].vx, t.balls[0].vy);
    EXPECT_NEAR(speed, 75, 2);
  }
}

TEST(Pockets, ACaughtBallStaysWhereItWasCaughtAndIsPostedOnce) {
  struct Case {
    int x, y;
    float vx, vy;
    int pocket;
  };
  const Case cases[] = {{20, 20, -50, -50, 0},   {372, 12, 0, -60, 1},  {724, 20, 50, -50, 2},
                        {20, 364, -50, 50, 3},   {372, 372, 0, 60, 4},  {724, 364, 50, 50, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pocket);
    BallTable t;
    RecordingWindow window;
    t.notifyWindow = &window;
    Lay(t, {{0, 300, 190}, {9, c.x, c.y}});
    t.Strike({0, 0, 0, 0, 5, 0});  // resets the outcome; the cue ball rolls gently away
    Roll(t, 9, c.vx, c.vy);
    RunToRest(t);
    const Ball& b = t.balls[9];
    EXPECT_EQ(b.onTable, 0);
    EXPECT_TRUE(b.atRest);
    EXPECT_EQ(b.vx, 0);
    const double dx = b.x - table::kPocketCentres[c.pocket].x;
    const double dy = b.y - table::kPocketCentres[c.pocket].y;
    EXPECT_LT(dx * dx + dy * dy, 225);
    const std::vector<RecordingWindow::Posted> expected = {{WM_BALL_POTTED, 9, c.pocket}};
    EXPECT_EQ(window.Messages(), expected);
    EXPECT_EQ(t.outcome.pottedCount, 1);
    EXPECT_EQ(t.outcome.potted[0], 9);
    EXPECT_EQ(t.outcome.firstHit, 255);  // the cue ball touched nothing
  }
}

TEST(Outcome, AShotThatTouchesNothingLeavesTheOutcomeEmpty) {
  BallTable t;
  Lay(t, {{0, 300, 190}, {7, 600, 300}});
  t.outcome.potted[0] = 17;
  t.Strike({300, 100, 0, 0, 10, 0});
  RunToRest(t);
  EXPECT_EQ(t.outcome.firstHit, 255);
  EXPECT_EQ(t.outcome.lowestHit, 255);
  EXPECT_EQ(t.outcome.pottedCount, 0);
  EXPECT_EQ(t.outcome.potted[0], 17);  // the strike leaves the old entries alone
}

TEST(Outcome, OnlyTheCueBallsContactsCount) {
  BallTable t;
  // A red runs into the still cue ball: not a cue-ball contact.
  Lay(t, {{0, 300, 190}, {7, 200, 190}});
  t.Strike({300, 100, 0, 0, 5, 0});
  t.balls[0].vx = t.balls[0].vy = 0;
  t.balls[0].rollSpinX = t.balls[0].rollSpinY = t.balls[0].sideSpin = 0;
  RestartMotion(t.balls[0]);
  Roll(t, 7, 200, 0);
  RunToRest(t);
  EXPECT_EQ(t.outcome.firstHit, 255);
  EXPECT_GT(t.balls[0].x, 300);  // but the cue ball was moved by it
}

TEST(Motion, BallsOnTheSameSpotAreLeftAloneInsteadOfBecomingNaN) {
  BallTable t;
  Lay(t, {{0, 300, 190}, {7, 300, 190}});
  t.Strike({400, 190, 0, 0, 50, 0});
  RunToRest(t);
  for (const Ball& b : t.balls) EXPECT_TRUE(std::isfinite(b.x) && std::isfinite(b.vx));
}
