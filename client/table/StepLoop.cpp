/*
 * Steps a table within a budget; a budget of zero reports it still moving.
 */
#include "client/table/StepLoop.h"

#include "client/table/BallTable.h"

bool RunSteps(BallTable& table, int maxSteps, uint64_t& stepCount) {
  bool moving = true;
  for (int i = 0; i < maxSteps && moving; ++i) {
    ++stepCount;
    moving = table.Step();
  }
  return moving;
}
