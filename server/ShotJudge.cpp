#include "server/ShotJudge.h"

#include <algorithm>

#include "client/net/RefereeEvent.h"
#include "client/net/TargetBall.h"
#include "client/table/BallTable.h"

// Provisional turn order until the rules library is joined: nothing is
// scored, the turn passes after every shot, and the frame ends when the last
// object ball has gone.

namespace {

void FillTableFields(TableSnapshot& s) {
  BallTable balls;
  balls.SetPlacements(s.placements, table::kBallCount);
  bool reds = false;
  for (int i = table::kFirstRed; i < table::kBallCount; ++i) reds |= s.placements[i].onTable != 0;
  s.target = TARGET_RED;
  if (!reds) {
    for (int c = table::kYellow; c >= table::kBlack; --c)
      if (s.placements[c].onTable) {
        s.target = uint8_t(c);
        break;
      }
  }
  s.pointsRemaining = balls.PointsRemaining();
}

}  // namespace

TableSnapshot ShotJudge::StartFrame(uint8_t breaker) {
  TableSnapshot s;
  BallTable balls;
  balls.Rack();
  balls.GetPlacements(s.placements, table::kBallCount);
  s.phase = PHASE_BALL_IN_HAND;
  s.ballCount = table::kBallCount;
  s.striker = breaker;
  s.events = EVENT_GAME_STARTED;
  s.target = TARGET_RED;
  s.pointsRemaining = 147;
  return s;
}

Ruling ShotJudge::RuleShot(const TableSnapshot& before, const ShotSimulation& shot) {
  Ruling r;
  TableSnapshot& s = r.next;
  s = before;
  std::copy(std::begin(shot.after), std::end(shot.after), s.placements);
  s.striker = uint8_t(1 - before.striker);
  s.events = EVENT_0x002;
  s.eventSeat = 0;
  s.ballKind = 0;
  s.eventValue = 0;
  s.shotCount = before.shotCount + 1;
  s.potStreak = 0;
  s.concedeAllowed = 0;
  s.phase = s.placements[table::kCueBall].onTable ? PHASE_AIMING : PHASE_BALL_IN_HAND;
  FillTableFields(s);
  bool objectBalls = false;
  for (int i = 1; i < table::kBallCount; ++i) objectBalls |= s.placements[i].onTable != 0;
  if (!objectBalls) {
    r.frameOver = true;
    r.winner = s.scores[1] > s.scores[0] ? 1 : 0;
  }
  return r;
}

Ruling ShotJudge::RuleTimeFoul(const TableSnapshot& before) {
  Ruling r;
  r.next = before;
  r.next.striker = uint8_t(1 - before.striker);
  r.next.events = EVENT_0x100;
  r.next.eventSeat = r.next.striker;
  r.next.eventValue = 4;
  r.next.shotCount = before.shotCount + 1;
  r.next.potStreak = 0;
  r.next.concedeAllowed = 0;
  return r;
}

TableSnapshot ShotJudge::Concede(const TableSnapshot& before, uint8_t conceder) {
  TableSnapshot s = before;
  s.striker = uint8_t(1 - conceder);
  s.events = EVENT_CONCEDE;
  s.eventSeat = conceder;
  s.eventValue = 0;
  s.concedeAllowed = 0;
  return s;
}
