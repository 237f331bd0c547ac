#pragma once
// Plays one shot with the client's own physics from a layout the server sent,
// so that the server's result is the truth every report is measured against.
#include <atomic>
#include <cstdint>

#include "client/table/BallPlacement.h"
#include "client/table/ShotOutcome.h"
#include "client/table/ShotParams.h"
#include "client/table/TableGeometry.h"

struct ShotSimulation {
  BallPlacement after[table::kBallCount] = {};  // where the balls stopped (GetPlacements)
  ShotOutcome outcome;                          // the shot's record, as a client reports it
  uint64_t steps = 0;                           // Step calls; 2000 make a second of play
  bool capped = false;                          // stopped at the step cap with balls still moving
  // Balls the cue ball touched in the step of its first contact, as a bit set
  // by ball index (more than one bit when it met two balls at once).
  uint32_t firstContactBalls = 0;
  uint64_t micros = 0;                          // wall time the simulation took
  bool stopped = false;                         // given up because the server is stopping
};

// More steps than this (about 33 minutes of play) only a broken layout takes.
constexpr uint64_t kMaxShotSteps = 4000000;

// Plays `shot` (already sanitised) from `before`. A set `stop` ends it early
// (the result is then incomplete and marked stopped).
ShotSimulation SimulateShot(const BallPlacement (&before)[table::kBallCount], const ShotParams& shot,
                            uint64_t maxSteps = kMaxShotSteps, const std::atomic<bool>* stop = nullptr);

// The shot as it is played: the client's own sanitising, plus the aim point
// held to -1000..2000 on both axes. `changed` tells whether anything moved.
ShotParams ValidateShot(const ShotParams& shot, bool& changed);
