/*
 * Plays a shot on a table built afresh from the caller's placements, so that layout stays as it
 * was for the next trial. Both functions place the balls and then strike; one steps until movement
 * ends or the bound is reached, the other leaves at the first recorded contact.
 */
#include "tools/bot/ShotSimulation.h"

#include "client/table/BallTable.h"
#include "client/table/StepLoop.h"

SimulatedShot SimulateShot(const TableLayout& layout, const ShotParams& shot, uint64_t maxSteps) {
  BallTable table;
  table.SetPlacements(layout.data(), layout.size());
  table.Strike(shot);
  SimulatedShot result;
  bool moving = true;
  while (moving && result.steps < maxSteps) moving = RunSteps(table, 8, result.steps);
  result.cameToRest = !moving;
  table.GetPlacements(result.after.data(), result.after.size());
  result.outcome = table.outcome;
  return result;
}

int FirstContact(const TableLayout& layout, const ShotParams& shot, uint64_t maxSteps) {
  BallTable table;
  table.SetPlacements(layout.data(), layout.size());
  table.Strike(shot);
  uint64_t steps = 0;
  while (steps < maxSteps && table.outcome.firstHit == ShotOutcome::kNone && table.IsCueBallOnTable()) {
    ++steps;
    if (!table.Step()) break;
  }
  // The record is read after the loop, so a contact made in the very step that ended movement
  // still counts.
  return table.outcome.firstHit == ShotOutcome::kNone ? -1 : int(table.outcome.firstHit);
}
