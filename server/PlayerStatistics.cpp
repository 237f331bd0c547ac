/*
 * Turns a frame's outcome into a new tally: Counted works on its own copy and returns it, leaving
 * storage to the caller.
 */
#include "server/PlayerStatistics.h"

#include <cstdint>
#include <limits>

namespace {

// Adds in 64 bits and clamps, so a full counter stays at its limit instead of overflowing.
int32_t Add(int32_t a, int32_t b) {
  const int64_t sum = int64_t(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return int32_t(sum);
}

}  // namespace

int32_t ScoreChange(FrameOutcome outcome) {
  switch (outcome) {
    case FrameOutcome::WIN: return 10;
    case FrameOutcome::LOSS: return -5;
    case FrameOutcome::ESCAPE: return -20;
  }
  return 0;
}

// An escape is not also a loss: from zero it gives total 1, escapes 1, losses 0 and score -20.
PlayerTally Counted(PlayerTally t, FrameOutcome outcome) {
  t.total = Add(t.total, 1);
  if (outcome == FrameOutcome::WIN) t.wins = Add(t.wins, 1);
  if (outcome == FrameOutcome::LOSS) t.losses = Add(t.losses, 1);
  if (outcome == FrameOutcome::ESCAPE) t.escapes = Add(t.escapes, 1);
  t.score = Add(t.score, ScoreChange(outcome));
  return t;
}
