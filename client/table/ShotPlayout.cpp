#include "client/table/ShotPlayout.h"

#include "client/table/BallTable.h"
#include "client/table/StepLoop.h"

namespace {
// Far beyond any shot (the longest run some tens of thousands of steps), so
// that a table that never settles still ends.
constexpr int kStepCap = 4000000;
}  // namespace

ShotPlayout PlayOutShot(const BallPlacement (&layout)[table::kBallCount], const ShotParams& shot) {
  BallTable t;
  t.SetPlacements(layout, table::kBallCount);
  t.Strike(shot);
  ShotPlayout out;
  RunSteps(t, kStepCap, out.steps);
  t.GetPlacements(out.after, table::kBallCount);
  out.outcome = t.outcome;
  return out;
}
