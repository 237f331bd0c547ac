// What the bot reads from a server's table snapshot: every field is checked
// before it is played from, and the give-up sum stays defined on any numbers.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "client/net/GamePhase.h"
#include "client/net/TargetBall.h"
#include "server/Referee.h"
#include "tools/bot/ShotPlanner.h"
#include "tools/bot/TurnSnapshot.h"

namespace {

// A snapshot that passes the check: a new frame from the referee, switched to aiming, with the cue
// ball on the table. The tests below alter copies of it, so a refusal can be put down to the
// altered field.
TableSnapshot Turn() {
  TableSnapshot s = RulingSnapshot(Referee([] { return uint8_t(0); }).StartFrame(0));
  s.phase = PHASE_AIMING;
  s.placements[0] = BallPlacement{120, 192, 1};
  return s;
}

TEST(TurnSnapshot, TheServersOwnSnapshotsFit) {
  const Referee referee([] { return uint8_t(0); });
  const TableSnapshot start = RulingSnapshot(referee.StartFrame(1));
  EXPECT_TRUE(TurnSnapshotFits(start));
  EXPECT_TRUE(TurnSnapshotFits(Turn()));
  const FrameState state = FrameStateOf(Turn(), 1);
  // The striker is the seat handed to FrameStateOf, here 1, although Turn() starts its frame with
  // 0.
  EXPECT_EQ(state.striker, 1);
  EXPECT_EQ(state.target, TARGET_RED);
}

TEST(TurnSnapshot, EveryFieldOutOfRangeIsRefused) {
  // Each entry spoils a single field or ball. The last puts a wild coordinate on a ball that is
  // off the table, so positions are checked there too. The order matters only for the case number
  // printed on failure.
  const std::function<void(TableSnapshot&)> hostile[] = {
      [](TableSnapshot& s) { s.scores[0] = INT_MIN; },
      [](TableSnapshot& s) { s.scores[1] = INT_MAX; },
      [](TableSnapshot& s) { s.scores[0] = -1; },
      [](TableSnapshot& s) { s.scores[1] = kBotMaxScore + 1; },
      [](TableSnapshot& s) { s.pointsRemaining = INT_MIN; },
      [](TableSnapshot& s) { s.pointsRemaining = INT_MAX; },
      [](TableSnapshot& s) { s.shotCount = INT_MAX; },
      [](TableSnapshot& s) { s.shotCount = -1; },
      [](TableSnapshot& s) { s.striker = 2; },
      [](TableSnapshot& s) { s.target = 0; },
      [](TableSnapshot& s) { s.target = 29; },
      [](TableSnapshot& s) { s.ballCount = 21; },
      [](TableSnapshot& s) { s.phase = PHASE_RESET; },
      [](TableSnapshot& s) { s.phase = 7; },
      [](TableSnapshot& s) { s.placements[0].x = INT_MAX; },
      [](TableSnapshot& s) { s.placements[5].y = INT_MIN; },
      [](TableSnapshot& s) { s.placements[21].onTable = 2; },
      [](TableSnapshot& s) { s.placements[9].x = -31; },
      [](TableSnapshot& s) { s.placements[9] = BallPlacement{INT_MAX, 0, 0}; },
  };
  for (size_t n = 0; n < std::size(hostile); ++n) {
    // Built anew for each case, so one spoiled field cannot hide that the next is accepted.
    TableSnapshot s = Turn();
    hostile[n](s);
    EXPECT_FALSE(TurnSnapshotFits(s)) << "case " << n;
  }
}

TEST(TurnSnapshot, GiveUpSumIsDefinedForAnyScores) {
  struct Case {
    int32_t own, remaining, other;
    bool beyond;
  };
  // The frame is beyond reach when own + remaining < other: 0 + 27 < 30 holds, 3 + 27 < 30 does
  // not, since a tie is still reachable. The extreme rows overflow a 32-bit sum: INT_MAX + 1
  // wrapped to INT_MIN would wrongly fall below INT_MAX.
  const Case cases[] = {
      {0, 27, 30, true},           {3, 27, 30, false},       {INT_MAX, INT_MAX, INT_MIN, false},
      {INT_MAX, 1, INT_MAX, false}, {INT_MIN, INT_MIN, INT_MAX, true}, {INT_MIN, 0, INT_MIN, false},
      {0, INT_MIN, 0, true},       {INT_MAX, INT_MIN, 0, true},
  };
  for (const Case& c : cases) {
    // Both seats are tried with the scores swapped to match, so the answer must depend on the seat
    // asked about.
    for (int seat = 0; seat < 2; ++seat) {
      TableSnapshot s = Turn();
      s.scores[seat] = c.own;
      s.scores[1 - seat] = c.other;
      s.pointsRemaining = c.remaining;
      EXPECT_EQ(FrameBeyondReach(s, seat), c.beyond) << c.own << " + " << c.remaining << " vs " << c.other;
    }
  }
  // A seat other than 0 or 1 has no score to look up and gets false.
  EXPECT_FALSE(FrameBeyondReach(Turn(), -1));
  EXPECT_FALSE(FrameBeyondReach(Turn(), 2));
}

// The largest numbers the bot accepts still leave the referee's sums on its
// trial shots defined.
TEST(TurnSnapshot, PlanningAtTheLargestAcceptedNumbers) {
  TableSnapshot s = Turn();
  s.scores[0] = kBotMaxScore;
  s.scores[1] = kBotMaxScore;
  s.shotCount = kBotMaxShots;
  s.pointsRemaining = kBotMaxPointsRemaining;
  // Shows that the limits themselves are accepted, so the plan below really starts from the
  // largest numbers that can get through.
  ASSERT_TRUE(TurnSnapshotFits(s));
  ShotPlanner planner(9, 3, 4);
  const PlannedShot plan = planner.Plan(FrameStateOf(s, 0), LayoutOf(s), false);
  // At least one trial shot must have been simulated; otherwise the large numbers would not have
  // been put to use.
  EXPECT_GT(plan.simulations, 0);
}

}  // namespace
