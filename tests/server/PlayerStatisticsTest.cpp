// The players' statistics: only players who sit at a frame get a record, and
// the records are capped.
#include <gtest/gtest.h>

#include <cstdint>

#include "server/MemoryStatistics.h"

namespace {

TEST(PlayerStatistics, ResultsCountAndTheLeastRecentlyPlayedGoesPastTheCap) {
  MemoryStatistics stats(3);
  EXPECT_EQ(stats.Lookup("Alice").total, 0);
  EXPECT_EQ(stats.Size(), 0u) << "a look-up makes no record";

  const PlayerTally won = stats.Record("Alice", FrameOutcome::WIN);
  EXPECT_EQ(won.total, 1);
  EXPECT_EQ(won.wins, 1);
  EXPECT_EQ(won.score, 10);
  stats.Record("Alice", FrameOutcome::LOSS);
  const PlayerTally escaped = stats.Record("Alice", FrameOutcome::ESCAPE);
  // An escape counts in the total only: escapes are what the rest leaves.
  EXPECT_EQ(escaped.total, 3);
  EXPECT_EQ(escaped.wins, 1);
  EXPECT_EQ(escaped.losses, 1);
  EXPECT_EQ(escaped.score, 10 - 5 - 20);
  EXPECT_EQ(stats.Lookup("Alice").score, escaped.score);

  stats.Record("Bob", FrameOutcome::WIN);
  stats.Record("Carol", FrameOutcome::WIN);
  stats.Record("Alice", FrameOutcome::WIN);  // Alice played last: Bob is now the oldest
  stats.Record("Dave", FrameOutcome::WIN);
  EXPECT_EQ(stats.Size(), 3u);
  EXPECT_EQ(stats.Lookup("Bob").total, 0) << "forgotten past the cap";
  EXPECT_EQ(stats.Lookup("Alice").total, 4);
  EXPECT_EQ(stats.Lookup("Carol").total, 1);

  // Counts stop at the top instead of wrapping.
  PlayerTally top;
  top.total = top.wins = top.score = INT32_MAX;
  const PlayerTally after = Counted(top, FrameOutcome::WIN);
  EXPECT_EQ(after.total, INT32_MAX);
  EXPECT_EQ(after.score, INT32_MAX);
}

}  // namespace
