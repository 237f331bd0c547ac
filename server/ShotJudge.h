#pragma once
// The one seam between a table and the snooker rules: the table hands over
// what happened, the judge keeps the frame's state for the referee and
// answers with the next snapshot.
#include <cstdint>
#include <functional>

#include "client/net/TableSnapshot.h"
#include "server/FrameState.h"
#include "server/Referee.h"
#include "server/ShotSimulator.h"

struct Ruling {
  TableSnapshot next;       // phase 3, 4 or 6; placements, striker, events, scores, target ...
  bool frameOver = false;   // the frame has ended with this shot
  uint8_t winner = 0;       // seat of the winner when frameOver
  int32_t endedBreak = 0;   // a visit that ended with this ruling, and whose
  uint8_t endedBreakSeat = 0;
  bool blackRespotted = false;  // a level frame restarts on the black
};

class ShotJudge {
 public:
  explicit ShotJudge(std::function<uint8_t()> drawLot) : referee_(std::move(drawLot)) {}

  // The snapshot that opens a frame: full rack, the breaker with ball in hand.
  TableSnapshot StartFrame(uint8_t breaker);
  // The ruling of the shot played from `before` (the snapshot the striker
  // played from, cue ball where it was placed), as the server simulated it.
  Ruling RuleShot(const TableSnapshot& before, const ShotSimulation& shot);
  // The striker let the turn clock run out: a time foul.
  Ruling RuleTimeFoul(const TableSnapshot& before);
  // The striker hands the shot back to the offender of the last foul.
  TableSnapshot Concede(const TableSnapshot& before);
  // Whether `seat` may give up with the numbers of the last snapshot.
  bool MayGiveUp(const TableSnapshot& current, uint8_t seat) const;

 private:
  Ruling Adopt(const ShotRuling& ruling);

  Referee referee_;
  FrameState state_;
};
