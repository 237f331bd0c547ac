#pragma once
// One shot played with the client's own physics from whole-pixel placements,
// the way every client and the server play it: SetPlacements, Strike, Step
// until everything rests. The bot uses it both to try shots before choosing
// one and to report the shot it watched.
#include <cstdint>

#include "client/table/ShotOutcome.h"
#include "client/table/ShotParams.h"
#include "server/TableLayout.h"

struct SimulatedShot {
  TableLayout after;        // GetPlacements once everything rests
  ShotOutcome outcome;      // the table's outcome record, as reported
  uint64_t steps = 0;       // Step calls made
  bool cameToRest = false;  // false when maxSteps ran out first
};

// The bound matches the server's: a shot longer than this is a defect.
constexpr uint64_t kMaxShotSteps = 4'000'000;

SimulatedShot SimulateShot(const TableLayout& layout, const ShotParams& shot, uint64_t maxSteps = kMaxShotSteps);

// The ball the cue ball meets first when shot is played from layout, played
// only until that contact: -1 when it meets none (it stops, drops or runs
// past maxSteps first).
int FirstContact(const TableLayout& layout, const ShotParams& shot, uint64_t maxSteps = kMaxShotSteps);
