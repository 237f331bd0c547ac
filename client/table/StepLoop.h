#pragma once
// The work of one simulation tick, shared by the timer, the step message and
// the tools, so that all of them move the balls through the same calls.
#include <cstdint>

class BallTable;

// Calls table.Step() up to maxSteps times, stopping after the first call that
// returns false (everything at rest). Every call made is added to stepCount.
// Returns the result of the last call: true while something still moves.
bool RunSteps(BallTable& table, int maxSteps, uint64_t& stepCount);
