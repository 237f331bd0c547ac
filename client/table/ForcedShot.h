#pragma once
// The shot a turn's clock plays when it runs out: the least harmful one the
// table allows, not wherever the pointer happens to point. A soft, plain
// stroke (no spin, no elevation) whose cue ball reaches a ball on first and
// stays on the table: along the player's own aim when that does it, else
// at the nearest ball on that can be reached so. Found by playing the
// candidates on a copy of the table with the same physics every client runs.
#include <cstdint>

#include "client/table/BallPlacement.h"
#include "client/table/ShotParams.h"
#include "client/table/TableGeometry.h"
#include "client/table/TablePoint.h"

// layout: the table as it stands (kBallCount placements); aim: the current
// line of aim; ballsOn: bit i set when ball i is on (0 while unknown: any
// object ball counts). When no candidate works, the softest stroke along
// the aim, or at the nearest ball on when the aim meets none.
ShotParams ChooseForcedShot(const BallPlacement (&layout)[table::kBallCount], TablePoint aim, uint32_t ballsOn);
