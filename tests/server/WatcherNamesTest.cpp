// A table that sees name after name bind to watch and leave keeps nothing of
// them: one client can bind thousands of names a second, and the server
// lives for months. The table is driven directly, as its sockets would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/RoomMessages.h"
#include "platform/ManualClock.h"
#include "server/MemoryStatistics.h"
#include "server/Table.h"

namespace {

class NullLink final : public ITableLink {
 public:
  void Send(ConnId, const SharedFrame&) override {}
  void Close(ConnId, uint32_t) override {}
};

class NoShots final : public IShotRunner {
 public:
  void Run(const ShotJob&, Done) override {}
};

TEST(TableMemory, TwoHundredThousandWatcherNamesLeaveNoRecords) {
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
