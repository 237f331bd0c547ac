#pragma once
// The one seam between a table and the snooker rules: the table hands over
// what happened, the judge answers with the next snapshot. Everything about
// balls on, fouls, scores and re-spots lives behind these calls.
#include <cstdint>

#include "client/net/TableSnapshot.h"
#include "server/ShotSimulator.h"

struct Ruling {
  TableSnapshot next;      // phase 3, 4 or 6; placements, striker, events, scores, target ...
  bool frameOver = false;  // the frame has ended with this shot
  uint8_t winner = 0;      // seat of the winner when frameOver
};

class ShotJudge {
 public:
  // The snapshot that opens a frame: full rack, the breaker with ball in hand.
  TableSnapshot StartFrame(uint8_t breaker);
  // The ruling of the shot played from `before` (the snapshot the striker
  // played from, cue ball where it was placed), as the server simulated it.
  Ruling RuleShot(const TableSnapshot& before, const ShotSimulation& shot);
  // The striker let the turn clock run out: a time foul.
  Ruling RuleTimeFoul(const TableSnapshot& before);
  // The striker hands the shot back to the offender of the last foul.
  TableSnapshot Concede(const TableSnapshot& before, uint8_t conceder);
};
