// The real Cuevora program at a server table, headless, with its nine-token
// command line pointing at 127.0.0.1, next to computer players.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/ChildProcess.h"
#include "tests/server/ServerHarness.h"

namespace {

std::vector<std::string> NineTokens(uint16_t port, const std::string& name) {
  return {"lobby", "127.0.0.1", std::to_string(port), "t3", "t4", "t5", "t6", name, "0"};
}

// Polls the server (bounded) until pred holds.
template <typename Pred>
bool WaitFor(TestServer&, Pred pred, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (pred()) return true;
    pollfd none{};
    ::poll(&none, 0, 50);
  }
  return false;
}

TEST(ClientAtServer, WatchesAWholeFrameBetweenTwoBots) {
  TestServer server({}, true);
  ASSERT_TRUE(server.Started());
  const uint16_t port = server.Port();
  ChildProcess client("Cuevora", NineTokens(port, "Watcher"));
  ASSERT_TRUE(client.Started());
  // The client greets and gets the player list: its connection stays.
  ASSERT_TRUE(WaitFor(server, [&] { return server.Connections() == 1; }, 20000));

  const std::string address = "127.0.0.1:" + std::to_string(port);
  ChildProcess alice("cuevora-bot", {"--server", address, "--name", "Alice", "--fast", "--seed", "1"});
  ChildProcess bob("cuevora-bot", {"--server", address, "--name", "Bob", "--fast", "--seed", "2"});
  ASSERT_TRUE(alice.Started() && bob.Started());
  // Every snapshot of the frame goes to the watching client as well.
  ASSERT_TRUE(WaitFor(server, [&] { return server.Counters().framesPlayed == 1; }, 240000)) << server.Log();
  EXPECT_EQ(alice.WaitExit(30000), 0) << alice.Output();
  EXPECT_EQ(bob.WaitExit(30000), 0) << bob.Output();

  const TableCounters counters = server.Counters();
  EXPECT_GT(counters.shotsSimulated, 0u);
  EXPECT_EQ(counters.desyncs, 0u) << server.Log();
  EXPECT_EQ(counters.offendersClosed, 0u) << server.Log();
  // Nothing it received made the client close its link or stop.
  EXPECT_EQ(server.Connections(), 1u);
  EXPECT_EQ(client.WaitExit(200), -1) << client.Output();
  client.Terminate();
  EXPECT_EQ(client.WaitExit(10000), 0) << client.Output();
}

TEST(ClientAtServer, PlannedPlayerFindsItsSeatAndPlaysWhenItPressesStart) {
  ServerConfig config;
  config.plan = {{"me", "Bot"}};
  TestServer server(config, true);
  ASSERT_TRUE(server.Started());
  const uint16_t port = server.Port();
  ChildProcess client("Cuevora", NineTokens(port, "me"));
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(WaitFor(server, [&] { return server.Connections() == 1; }, 20000));
  ChildProcess bot("cuevora-bot", {"--server", "127.0.0.1:" + std::to_string(port), "--name", "Bot", "--fast"});
  ASSERT_TRUE(bot.Started());
  ASSERT_TRUE(WaitFor(server, [&] { return server.SeatTaken(1); }, 20000)) << server.Log();
  // The bot is ready; the client starts by itself when the other seat is
  // ready, within its ten-second count.
  ASSERT_TRUE(WaitFor(server, [&] { return server.SeatTaken(0); }, 15000)) << server.Log();
  ASSERT_TRUE(WaitFor(server, [&] { return server.Phase() >= PHASE_BALL_IN_HAND; }, 20000)) << server.Log();
  // The first shot is played: the bot's, or the client's own forced one when
  // its clock runs out (15 s in hand, then 30 s aiming), reported by both.
  ASSERT_TRUE(WaitFor(server, [&] { return server.Counters().shotsSimulated >= 1; }, 90000)) << server.Log();
  EXPECT_EQ(server.Counters().offendersClosed, 0u) << server.Log();
  EXPECT_EQ(server.Counters().desyncs, 0u) << server.Log();
  EXPECT_EQ(client.WaitExit(500), -1) << client.Output();
}

TEST(ClientAtServer, PlannedPlayerPlaysAWholeFrameToItsResult) {
  // No time-out allowed: the client, left alone, has its first turn played
  // by its own clock, and the ruling after that shot ends the frame. The
  // lot has the bot break, so that the client plays and reports its shot.
  ServerConfig config;
  config.plan = {{"me", "Bot"}};
  config.timeoutLimit = 0;
  config.lotSeed = 1;
  TestServer server(config, true);
  ASSERT_TRUE(server.Started());
  const uint16_t port = server.Port();
  ChildProcess client("Cuevora", NineTokens(port, "me"));
  ASSERT_TRUE(client.Started());
  ASSERT_TRUE(WaitFor(server, [&] { return server.Connections() == 1; }, 20000));
  ChildProcess bot("cuevora-bot", {"--server", "127.0.0.1:" + std::to_string(port), "--name", "Bot", "--fast"});
  ASSERT_TRUE(bot.Started());
  ASSERT_TRUE(WaitFor(server, [&] { return server.Counters().framesPlayed == 1; }, 240000)) << server.Log();
  ASSERT_EQ(bot.WaitExit(30000), 0) << bot.Output();
  EXPECT_TRUE(server.Logged("seat 1 breaks")) << server.Log();
  // The bot, at seat 1, wins the frame.
  EXPECT_NE(bot.Output().find("result 1 "), std::string::npos) << bot.Output();
  const TableCounters counters = server.Counters();
  EXPECT_GE(counters.shotsSimulated, 1u);
  EXPECT_EQ(counters.desyncs, 0u) << server.Log();
  EXPECT_EQ(counters.offendersClosed, 0u) << server.Log();
  // The client reported every shot before the server's deadline, the bot's
  // break (aimed at a far point off the window) as well as its own.
  EXPECT_FALSE(server.Logged("no shot report in time")) << server.Log();
  // The client saw the end and stays at the table.
  EXPECT_EQ(client.WaitExit(500), -1) << client.Output();
  client.Terminate();
  EXPECT_EQ(client.WaitExit(10000), 0) << client.Output();
}

}  // namespace
