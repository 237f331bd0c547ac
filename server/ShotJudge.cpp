/*
 * Converts snapshots into the referee's layouts and its rulings back into snapshots. Each ruling
 * passes through Adopt, which stores the frame state that the next call is judged with, so
 * StartFrame comes first and rulings must be requested once each, in order of play. MayGiveUp only
 * reads that state.
 */
#include "server/ShotJudge.h"

#include <algorithm>

namespace {

TableLayout LayoutOf(const BallPlacement* placements) {
  TableLayout layout;
  std::copy(placements, placements + table::kBallCount, layout.begin());
  return layout;
}

}  // namespace

Ruling ShotJudge::Adopt(const ShotRuling& ruling) {
  state_ = ruling.state;
  Ruling r;
  r.next = RulingSnapshot(ruling);
  r.frameOver = ruling.frameOver;
  r.winner = ruling.winner;
  r.endedBreak = ruling.endedBreak;
  r.endedBreakSeat = ruling.endedBreakSeat;
  r.blackRespotted = ruling.blackRespotted;
  return r;
}

TableSnapshot ShotJudge::StartFrame(uint8_t breaker) { return Adopt(referee_.StartFrame(breaker)).next; }

Ruling ShotJudge::RuleShot(const TableSnapshot& before, const ShotSimulation& shot) {
  return Adopt(referee_.RuleShot(state_, LayoutOf(before.placements), LayoutOf(shot.after), shot.outcome));
}

Ruling ShotJudge::RuleTimeFoul(const TableSnapshot& before) {
  // Ball in hand is passed separately, because a layout holds the balls but not the phase.
  return Adopt(referee_.RuleTimeFoul(state_, LayoutOf(before.placements), before.phase == PHASE_BALL_IN_HAND));
}

TableSnapshot ShotJudge::Concede(const TableSnapshot& before) {
  return Adopt(referee_.RuleConcede(state_, LayoutOf(before.placements), before.phase == PHASE_BALL_IN_HAND)).next;
}

bool ShotJudge::MayGiveUp(const TableSnapshot& current, uint8_t seat) const {
  return Referee::MayGiveUp(state_, LayoutOf(current.placements), seat);
}
