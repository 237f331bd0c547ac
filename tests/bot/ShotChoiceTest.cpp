// The bot's candidates and its judgement of the position a shot leaves, on
// small layouts whose answers are known.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "client/net/GamePhase.h"
#include "server/Referee.h"
#include "tests/server/RefereeTestLayouts.h"
#include "tools/bot/League.h"
#include "tools/bot/ShotPlanner.h"
#include "tools/bot/ShotSimulation.h"

namespace {

using namespace table;

FrameState On(uint8_t target) {
  FrameState s = NewFrame(0);
  s.target = target;
  return s;
}

double DirectionOf(const ShotParams& shot, TablePoint from) {
  return std::atan2(double(shot.aimY - from.y), double(shot.aimX - from.x));
}

// A red 70 below the top middle pocket with the cue ball straight behind it,
// and the blue straight above the bottom middle pocket: the red goes in
// whatever the spin, and the screw back that brings the cue ball nearer the
// blue leaves the easier colour.
const TableLayout kStraightRed = LayoutOf({{kCueBall, {372, 230}}, {kBlue, {372, 340}}, {7, {372, 60}}});

TEST(ShotChoice, StraightPotComesWithEverySpinAndItsLeaveIsJudged) {
  const std::vector<ShotCandidate> all = ShotPlanner::Candidates(On(TARGET_RED), kStraightRed);
  const TablePoint cue{372, 230};
  bool stun = false, top = false, screw = false, side = false;
  for (const ShotCandidate& c : all) {
    if (c.kind != CandidateKind::Pot) continue;
    EXPECT_EQ(c.ball, 7);
    // Into the top middle pocket: straight up the table.
    if (std::fabs(DirectionOf(c.shot, cue) + 3.14159265358979 / 2) > 0.01) continue;
    stun |= c.shot.heightOffset == 0 && c.shot.sideOffset == 0;
    top |= c.shot.heightOffset > 0;
    screw |= c.shot.heightOffset < 0;
    side |= c.shot.sideOffset != 0;
  }
  EXPECT_TRUE(stun && top && screw && side);

  // The leave: the blue is easier the nearer the cue ball stops to it, and
  // there is none behind a ball in the way.
  const double nearBlue = ShotPlanner::BestPotEase(
      LayoutOf({{kCueBall, {372, 250}}, {kBlue, {372, 340}}}), TARGET_ANY_COLOUR, false);
  const double farBlue = ShotPlanner::BestPotEase(
      LayoutOf({{kCueBall, {372, 80}}, {kBlue, {372, 340}}}), TARGET_ANY_COLOUR, false);
  const double hidden = ShotPlanner::BestPotEase(
      LayoutOf({{kCueBall, {372, 80}}, {kBlue, {372, 340}}, {8, {372, 200}}}), TARGET_ANY_COLOUR, false);
  EXPECT_GT(nearBlue, farBlue);
  EXPECT_GT(farBlue, 0.0);
  EXPECT_EQ(hidden, 0.0);

  // The choice pots the red and leaves at least the stun's position on the blue.
  ShotPlanner planner(10, 5, 24, 2);
  const PlannedShot plan = planner.Plan(On(TARGET_RED), kStraightRed, false);
  ASSERT_TRUE(plan.pot);
  const SimulatedShot played = SimulateShot(kStraightRed, plan.shot);
  ASSERT_EQ(played.after[7].onTable, 0);
  ASSERT_EQ(played.after[kCueBall].onTable, 1);
  ShotParams stunShot;
  for (const ShotCandidate& c : all) {
    if (c.kind == CandidateKind::Pot) {
      stunShot = c.shot;
      break;
    }
  }
  const SimulatedShot stunned = SimulateShot(kStraightRed, stunShot);
  EXPECT_GE(ShotPlanner::BestPotEase(played.after, TARGET_ANY_COLOUR, false),
            ShotPlanner::BestPotEase(stunned.after, TARGET_ANY_COLOUR, false));
}

// What a leave is worth: the value of the ball left, and of the one after it.
TEST(ShotChoice, LeaveIsWorthTheBallOnAndTheOneAfter) {
  // The cue ball nearly straight behind a colour that goes into the top
  // right corner; a red far away keeps the colours respotting.
  const TablePoint colourAt{600, 100};
  const auto leave = [&](int colour, std::vector<std::pair<int, TablePoint>> more) {
    std::vector<std::pair<int, TablePoint>> balls = {{kCueBall, {540, 160}}, {colour, colourAt}};
    balls.insert(balls.end(), more.begin(), more.end());
    TableLayout layout{};
    for (const auto& [ball, at] : balls) layout[size_t(ball)] = BallPlacement{at.x, at.y, 1};
    return ShotPlanner::LeaveValue(layout, TARGET_ANY_COLOUR, false, 10);
  };
  const TablePoint farRed{30, 192};  // only a long thin cut from there
  const TablePoint redNearby{500, 60};  // straight into the top middle from where a stun on the colour stops
  const double black = leave(kBlack, {{7, farRed}});
  const double yellow = leave(kYellow, {{7, farRed}});
  const double blackThenRed = leave(kBlack, {{7, redNearby}});
  const double hidden = leave(kBlack, {{7, {562, 138}}});
  EXPECT_GT(black, yellow + 4.0) << "the black is worth more than the yellow";
  EXPECT_GT(blackThenRed, black + 1.0) << "a red to follow adds to the colour";
  EXPECT_EQ(hidden, 0.0) << "a red between the cue ball and the colour leaves nothing";
  // The last black: nothing follows it.
  TableLayout lastBlack{};
  lastBlack[kCueBall] = BallPlacement{540, 160, 1};
  lastBlack[kBlack] = BallPlacement{colourAt.x, colourAt.y, 1};
  const double last = ShotPlanner::LeaveValue(lastBlack, TARGET_BLACK, false, 10);
  EXPECT_GT(last, 5.0);
  EXPECT_LE(last, 7.0);
}

// Whether a shot played from layout meets ball first after a cushion.
bool EscapesTo(const TableLayout& layout, const ShotParams& shot, int ball) {
  const SimulatedShot sim = SimulateShot(layout, shot);
  return sim.outcome.firstHit == ball && sim.outcome.cushionTouched == 1;
}

TEST(ShotChoice, SnookeredCueBallGetsOutOffOneCushion) {
  // The only red far down the same line as the cue ball, the blue straight in
  // between: no pot, no straight contact, and the way under the blue off the
  // bottom cushion is shut by the blue too. The way out is off the top
  // cushion, a long one where a plain mirror aim is bent by the cushion's
  // throw and the ball's spin.
  const TableLayout layout = LayoutOf({{kCueBall, {200, 300}}, {kBlue, {240, 300}}, {7, {600, 300}}});
  const std::vector<ShotCandidate> all = ShotPlanner::Candidates(On(TARGET_RED), layout);
  int escapes = 0, hitting = 0;
  for (const ShotCandidate& c : all) {
    EXPECT_NE(c.kind, CandidateKind::Pot);
    if (c.kind != CandidateKind::Escape) continue;
    ++escapes;
    hitting += EscapesTo(layout, c.shot, 7);
  }
  EXPECT_GT(escapes, 0);
  EXPECT_GE(hitting, 3);

  // The choice, played as meant, gets out; and it is a robust one: played
  // with twice the aim error of the level that chose it, it still meets the
  // red first nearly every time.
  ShotPlanner planner(9, 4, 24, 1);
  const PlannedShot plan = planner.Plan(On(TARGET_RED), layout, false);
  EXPECT_TRUE(EscapesTo(layout, plan.intended, 7));
  const double angle = DirectionOf(plan.intended, {200, 300});
  std::mt19937 rng(11);
  std::normal_distribution<double> aimError(0.0, 0.14 * 3.14159265358979 / 180.0);
  int legal = 0;
  constexpr int kTries = 12;
  for (int k = 0; k < kTries; ++k) {
    ShotParams s = plan.intended;
    const TablePoint aim = ShotPlanner::AimPointFor({200, 300}, angle + aimError(rng));
    s.aimX = aim.x;
    s.aimY = aim.y;
    legal += SimulateShot(layout, s).outcome.firstHit == 7;
  }
  EXPECT_GE(legal, kTries - 1);
}

TEST(ShotChoice, ASafetyThatLeavesTheTableAsItWasIsNotPlayedForEver) {
  struct Case {
    const char* what;
    uint8_t target;
    TableLayout layout;
  };
  const Case cases[] = {
      // The last red on the right cushion by the pocket, no pot on, and a
      // touch on it that leaves every ball where it was and the opponent the
      // same nothing.
      {"red by the pocket", TARGET_RED,
       LayoutOf({{kCueBall, {639, 337}}, {kBlack, {621, 182}}, {kPink, {545, 190}}, {kBlue, {370, 190}},
                 {kBrown, {112, 185}}, {kGreen, {160, 130}}, {kYellow, {160, 252}}, {13, {734, 334}}})},
      // The yellow frozen to the bottom cushion, the cue ball straight above
      // it: struck full it stays put and the cue ball comes back up the
      // table, a little elsewhere each time.
      {"yellow on the cushion", TARGET_YELLOW,
       LayoutOf({{kCueBall, {60, 243}}, {kBlack, {634, 344}}, {kPink, {545, 190}}, {kBlue, {17, 357}},
                 {kBrown, {160, 190}}, {kGreen, {160, 130}}, {kYellow, {60, 373}}})},
  };
  for (const Case& c : cases) {
    ShotPlanner planner(10, 16, 12, 1);
    int plans = 0;
    bool moved = false;
    while (!moved && plans < 40) {
      const PlannedShot plan = planner.Plan(On(c.target), c.layout, false);
      ++plans;
      const TableLayout after = SimulateShot(c.layout, plan.intended).after;
      for (int i = 1; i < kBallCount; ++i) {
        moved |= after[size_t(i)].onTable != c.layout[size_t(i)].onTable ||
                 std::abs(after[size_t(i)].x - c.layout[size_t(i)].x) > 2 ||
                 std::abs(after[size_t(i)].y - c.layout[size_t(i)].y) > 2;
      }
    }
    EXPECT_TRUE(moved) << c.what << ": no object ball moved in " << plans << " turns";
  }
}

TEST(ShotChoice, TheChoiceIsTheSameForAnyNumberOfThreads) {
  const TableLayout layout = RackedLayout();
  PlannedShot plans[2];
  const int threads[2] = {1, 3};
  for (int k = 0; k < 2; ++k) {
    ShotPlanner planner(6, 21, 12, threads[k]);
    plans[k] = planner.Plan(On(TARGET_RED), layout, true);
  }
  EXPECT_EQ(plans[0].shot, plans[1].shot);
  EXPECT_EQ(plans[0].cuePlace, plans[1].cuePlace);
  EXPECT_EQ(plans[0].simulations, plans[1].simulations);
}

TEST(ShotChoice, LeagueIsRepeatableForASeed) {
  LeagueOptions options;
  options.frames = 2;
  options.skill[0] = 4;
  options.skill[1] = 0;
  options.seed = 9;
  options.maxShotsPerFrame = 3;
  LeagueResult runs[2];
  for (int k = 0; k < 2; ++k) {
    options.threads = k + 1;
    runs[k] = PlayLeague(options);
  }
  EXPECT_EQ(runs[0].frames, 2);
  for (int seat = 0; seat < 2; ++seat) {
    const LeaguePlayerStats& a = runs[0].players[seat];
    const LeaguePlayerStats& b = runs[1].players[seat];
    EXPECT_EQ(a.framesWon, b.framesWon);
    EXPECT_EQ(a.breakPoints, b.breakPoints);
    EXPECT_EQ(a.potsTried, b.potsTried);
    EXPECT_EQ(a.potsMade, b.potsMade);
    EXPECT_EQ(a.fouls, b.fouls);
    EXPECT_EQ(a.shots, b.shots);
    EXPECT_EQ(a.thinkSeconds.size(), size_t(a.shots));
  }
  EXPECT_EQ(runs[0].players[0].framesWon + runs[0].players[1].framesWon, 2);
  EXPECT_NE(FormatLeague(runs[0]).find("业余"), std::string::npos);
}

}  // namespace
