#pragma once
// A shot played out at once on a table of its own, from a layout: where the
// balls come to rest, what happened, and how many steps it took. The same
// physics every client and the server run, so the result is the one the
// table on the screen reaches when its run ends, however fast it is shown.
#include <cstdint>

#include "client/table/BallPlacement.h"
#include "client/table/ShotOutcome.h"
#include "client/table/ShotParams.h"
#include "client/table/TableGeometry.h"

struct ShotPlayout {
  BallPlacement after[table::kBallCount] = {};
  ShotOutcome outcome;
  uint64_t steps = 0;  // Step calls, the last (at rest) included
};

ShotPlayout PlayOutShot(const BallPlacement (&layout)[table::kBallCount], const ShotParams& shot);
