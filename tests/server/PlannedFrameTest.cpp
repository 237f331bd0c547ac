// Two bots' shot choice played against each other for a whole frame, with
// the client's physics and the server's referee, no network in between.
#include <gtest/gtest.h>

#include <cstdio>

#include "client/net/GamePhase.h"
#include "client/table/BallTable.h"
#include "server/Referee.h"
#include "tests/server/RefereeTestLayouts.h"
#include "tools/bot/ShotPlanner.h"
#include "tools/bot/ShotSimulation.h"

namespace {

using namespace table;

// Two planners play a whole frame against each other through the referee,
// the way the server will rule it: the frame ends, and every snapshot on the
// way is one the client can show.
TEST(ShotPlanner, TwoPlannersFinishAFrame) {
  const Referee referee([] { return uint8_t(1); });
  ShotPlanner players[2] = {ShotPlanner(9, 11, 12), ShotPlanner(9, 12, 12)};
  ShotRuling r = referee.StartFrame(0);
  int shots = 0;
  int pots = 0;
  while (r.phase != PHASE_GAME_OVER && shots < 400) {
    ASSERT_EQ(r.layout[kCueBall].onTable, 1);
    ASSERT_TRUE(NoOverlap(r.layout, 18)) << "shot " << shots;
    const bool inHand = r.phase == PHASE_BALL_IN_HAND;
    PlannedShot plan = players[r.state.striker].Plan(r.state, r.layout, inHand);
    TableLayout before = r.layout;
    if (inHand) {
      ASSERT_TRUE(BallTable::IsInD(plan.cuePlace));
      before[kCueBall] = BallPlacement{plan.cuePlace.x, plan.cuePlace.y, 1};
    }
    const SimulatedShot sim = SimulateShot(before, plan.shot);
    ASSERT_TRUE(sim.cameToRest);
    const FrameState was = r.state;
    r = referee.RuleShot(r.state, before, sim.after, sim.outcome);
    ++shots;
    pots += r.points > 0 ? 1 : 0;
    EXPECT_GE(r.state.scores[0], was.scores[0]);
    EXPECT_GE(r.state.scores[1], was.scores[1]);
    EXPECT_GE(r.pointsRemaining, 0);
    EXPECT_EQ(r.state.shotCount, shots);
  }
  ASSERT_EQ(r.phase, PHASE_GAME_OVER) << "no end after " << shots << " shots";
  EXPECT_NE(r.state.scores[0], r.state.scores[1]);
  EXPECT_EQ(r.winner, r.state.scores[0] > r.state.scores[1] ? 0 : 1);
  EXPECT_GT(pots, 10);
  std::printf("frame: %d shots, %d scoring, %d-%d\n", shots, pots, r.state.scores[0], r.state.scores[1]);
}

}  // namespace
