// The players' statistics: only players who sit at a frame get a record, the
// records are capped, and a table that sees name after name bind to watch
// keeps nothing of them once they have gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/RoomMessages.h"
#include "platform/ManualClock.h"
#include "server/MemoryStatistics.h"
#include "server/Table.h"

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

class NullLink final : public ITableLink {
 public:
  void Send(ConnId, const SharedFrame&) override {}
  void Close(ConnId, uint32_t) override {}
};

class NoShots final : public IShotRunner {
 public:
  void Run(const ShotJob&, Done) override {}
};

TEST(PlayerStatistics, TwoHundredThousandWatcherNamesLeaveNoRecords) {
  ManualClock clock;
  NullLink link;
  NoShots physics;
  ServerLog log([](const std::string&) {});
  MemoryStatistics stats;
  TableSetup setup;
  setup.seed = 1;
  Table table(setup, link, physics, stats, clock, log);
  ConnId next = 1;
  auto feed = [&table](ConnId conn, const std::vector<uint8_t>& payload) {
    table.OnFrame(conn, payload[0], payload.data() + 1, payload.size() - 1);
  };
  const std::vector<uint8_t> greeting = BuildGreeting();
  for (const char* name : {"Alice", "Bob"}) {
    ASSERT_TRUE(table.OnConnect(next, "10.0.0.1"));
    feed(next, greeting);
    feed(next, BuildReady(name));
    ++next;
  }
  ASSERT_TRUE(table.FrameRunning());

  // One client binding name after name to watch, each leaving again.
  constexpr int kWatchers = 200000;
  int refused = 0;
  for (int i = 0; i < kWatchers; ++i) {
    const ConnId conn = next++;
    if (!table.OnConnect(conn, "10.0.0.2")) {
      ++refused;
      continue;
    }
    feed(conn, greeting);
    feed(conn, BuildReady("w" + std::to_string(i)));
    table.OnDisconnect(conn);
  }
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(table.ConnectionCount(), 2u);
  EXPECT_EQ(stats.Size(), 0u) << "watchers keep no statistics";

  // Bob breaks the protocol and is closed: an escape, and the two players of
  // the frame are the only records.
  table.OnBrokenStream(2, "test");
  EXPECT_FALSE(table.FrameRunning());
  EXPECT_EQ(stats.Size(), 2u);
  EXPECT_EQ(stats.Lookup("Alice").wins, 1);
  EXPECT_EQ(stats.Lookup("Bob").score, -20);
}

}  // namespace
