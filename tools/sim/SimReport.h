#pragma once
// Plays one shot the way the client does (placements in, Strike, steps until
// everything rests) and writes the result in cuevora-sim's text form. The
// golden-shot tests use the same code, so the tool and the tests cannot drift.
#include <cstdint>
#include <string>
#include <vector>

#include "client/table/BallPlacement.h"
#include "client/table/BallTable.h"
#include "client/table/ShotParams.h"

struct SimPot {
  int ball;      // index of the ball that dropped
  int pocket;    // pocket 0..5
  uint64_t step; // 1-based number of the Step call in which it dropped
};

struct SimResult {
  uint64_t steps = 0;          // Step calls, the last (resting) one included
  bool cameToRest = false;     // false when maxSteps ran out first
  BallTable table;             // the table after the shot
  std::vector<SimPot> pots;    // WM_BALL_POTTED as posted, with its step
};

// Plays shot from layout (22 placements). maxSteps bounds a defect, not a shot.
SimResult PlayShot(const BallPlacement (&layout)[22], const ShotParams& shot, uint64_t maxSteps = 10'000'000);

// The racked table's placements.
void RackedLayout(BallPlacement (&layout)[22]);

// The lines cuevora-sim prints: steps, 22 balls, outcome, pots.
std::string FormatSimResult(const SimResult& result);

// FNV-1a over the exact bits of every ball's position, velocity, spins and
// onTable: one flipped bit anywhere gives another value.
uint64_t StateHash(const BallTable& table);
