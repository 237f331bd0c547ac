// Clients that break the protocol: each is closed with a log line, the
// server keeps running, and the players of another table notice nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "client/net/ChatRecord.h"
#include "platform/Gbk.h"
#include "tests/server/ServerHarness.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Frame(uint8_t id, const Bytes& body, uint32_t length = 0) {
  Bytes f;
  ByteWriter w(f);
  w.U32Be(length ? length : uint32_t(5 + body.size()));
  w.U8(id);
  w.Bytes(body.data(), body.size());
  return f;
}

struct Offence {
  const char* name;
  bool greet;         // greets first, so the offence is not just a bad greeting
  Bytes bytes;        // what it sends
  const char* logged; // the reason in the log
};

class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServerConfig config;
    config.tables = 2;
    server = std::make_unique<TestServer>(config);
    ASSERT_TRUE(server->Started());
    // A frame in play at table 1.
    alice = std::make_unique<Peer>(server->Port(1));
    bob = std::make_unique<Peer>(server->Port(1));
    for (Peer* p : {alice.get(), bob.get()}) {
      p->Greet();
      ASSERT_TRUE(p->Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
    }
    alice->Ready("Alice");
    ASSERT_TRUE(alice->Until([](const Received& r) { return r.IsRoom(ROOM_READY, 1); }));
    bob->Ready("Bob");
    for (Peer* p : {alice.get(), bob.get()}) ASSERT_TRUE(p->UntilSnapshot(PHASE_BALL_IN_HAND));
    alice->ClearSeen();
  }

  std::unique_ptr<TestServer> server;
  std::unique_ptr<Peer> alice, bob;
};

TEST_F(HostileTest, OffendersAreClosedAndOtherTablesSeeNothing) {
  const Bytes greeting = [] {
    Bytes g = BuildGreeting();
    return Frame(g[0], Bytes(g.begin() + 1, g.end()));
  }();
  Bytes flood;
  for (int i = 0; i < 400; ++i) {
    const Bytes ack = Frame(ROOM_TABLE, {1});
    flood.insert(flood.end(), ack.begin(), ack.end());
  }
  Bytes garbage(64);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);

  const Offence offences[] = {
      {"length below the header", true, {0, 0, 0, 3, 1}, "frame length below 5"},
      {"length of 3000", true, Frame(MSG_CHAT, Bytes(16), 3000), "longer than 2050"},
      {"frame of 2051 bytes", true, Frame(MSG_CHAT, Bytes(2046)), "longer than 2050"},
      {"id 0", true, Frame(0, {}), "never sends"},
      {"id 255", true, Frame(255, {1, 2}), "never sends"},
      {"server-only id", true, Frame(MSG_TABLE_SNAPSHOT, Bytes(308)), "never sends"},
      {"short shot", true, Frame(MSG_SHOT, Bytes(10)), "malformed shot"},
      {"long shot report", true, Frame(MSG_SHOT_REPORT, Bytes(300)), "malformed shot report"},
      {"short point", true, Frame(MSG_AIM_MOVE, Bytes(7)), "malformed aim move"},
      {"oversized chat", true, Frame(MSG_CHAT, Bytes(413)), "malformed chat"},
      {"room message without sub-code", true, Frame(ROOM_READY, {}), "without sub-code"},
      {"flood", true, flood, "flooding"},
      {"garbage instead of a greeting", false, garbage, "closed"},
  };
  uint64_t closed = 0;
  for (const Offence& o : offences) {
    Peer p(server->Port(0));
    if (o.greet) {
      p.SendRaw(greeting);
      ASSERT_TRUE(p.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); })) << o.name;
    }
    p.SendRaw(o.bytes);
    EXPECT_TRUE(p.Closed()) << o.name;
    EXPECT_TRUE(server->Logged(o.logged)) << o.name << "\n" << server->Log();
    ++closed;
  }
  // The players at table 1 heard nothing and still play.
  alice->Send(MSG_CHAT, EncodeChat(0, "still here"));
  ASSERT_TRUE(alice->UntilId(MSG_CHAT));
  ASSERT_EQ(alice->Seen().size(), 1u);
  EXPECT_EQ(server->Counters(1).offendersClosed, 0u);
  EXPECT_EQ(server->Phase(1), PHASE_BALL_IN_HAND);
  EXPECT_EQ(server->Counters(0).offendersClosed, closed);
}

TEST_F(HostileTest, SilentAndHalfFramesAreClosed) {
  const size_t before = server->Connections(0);
  Peer silent(server->Port(0));
  Peer half(server->Port(0));
  half.SendRaw({0, 0, 0, 40, MSG_CHAT, 1, 2});  // a frame that never completes
  // The kernel completes a connect before the server has accepted it; the
  // greeting deadline starts at the accept, so time moves only after both.
  for (int i = 0; i < 500 && server->Connections(0) < before + 2; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(server->Connections(0), before + 2);
  // A connection that never greets is closed after the greeting time.
  server->Advance(Table::kGreetingTimeoutMs);
  EXPECT_TRUE(silent.Closed());
  EXPECT_TRUE(half.Closed());
  EXPECT_TRUE(server->Logged("no greeting in time"));
  // A peer that vanishes in the middle of a frame costs nothing.
  Peer cut(server->Port(0));
  cut.SendRaw({0, 0, 0});
  cut.Close();
  alice->Send(MSG_CHAT, EncodeChat(0, "after"));
  EXPECT_TRUE(alice->UntilId(MSG_CHAT));
}

// The reason a refused connection gets, in message 26's text.
std::string RefusalText(Peer& p) {
  auto error = p.UntilId(MSG_SERVER_ERROR);
  return error ? DecodeZeroTerminatedText(error->body.data(), error->body.size()) : std::string("(none)");
}

TEST_F(HostileTest, FullTableTellsARefusedPlayerWhy) {
  // Connections from four machines fill the table, none over its share.
  std::vector<std::unique_ptr<Peer>> crowd;
  for (size_t i = 0; i < Table::kMaxConnections; ++i) {
    const std::string from = "127.0.0." + std::to_string(10 + i / 8);
    crowd.push_back(std::make_unique<Peer>(server->Port(0), from.c_str()));
    crowd.back()->Greet();
    ASSERT_TRUE(crowd.back()->UntilId(ROOM_TABLE)) << i;
  }
  Peer extra(server->Port(0), "127.0.0.20");
  EXPECT_EQ(RefusalText(extra), GbkText("本桌人数已满，请选择其他球桌"));
  // Kept open for the client's error box, then closed.
  EXPECT_FALSE(extra.Closed(200));
  server->Advance(Table::kErrorLingerMs);
  EXPECT_TRUE(extra.Closed());
  EXPECT_TRUE(server->Logged("refused: table has 32 connections"));
}

TEST_F(HostileTest, OneAddressCannotFillATable) {
  ServerConfig config;
  const size_t share = size_t(config.maxPerAddress);
  std::vector<std::unique_ptr<Peer>> idle;
  for (size_t i = 0; i < share; ++i) {
    idle.push_back(std::make_unique<Peer>(server->Port(0), "127.0.0.5"));
    idle.back()->Greet();
    ASSERT_TRUE(idle.back()->UntilId(ROOM_TABLE)) << i;
  }
  Peer more(server->Port(0), "127.0.0.5");
  EXPECT_EQ(RefusalText(more), GbkText("你在本桌打开的连接太多，请关闭其他游戏窗口后再试"));
  EXPECT_TRUE(server->Logged("127.0.0.5 already has 8 connections here"));
  // A player from elsewhere still comes in and sits down.
  Peer player(server->Port(0), "127.0.0.6");
  player.Greet();
  player.Ready("Carol");
  EXPECT_TRUE(player.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2) && r.Text(1).rfind("Carol`", 0) == 0; }));
  EXPECT_TRUE(server->SeatTaken(0, 0));
  // The same address gets its place back when one of its connections goes.
  idle.pop_back();
  for (int i = 0; i < 500 && server->Connections(0) > share; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Peer again(server->Port(0), "127.0.0.5");
  again.Greet();
  EXPECT_TRUE(again.UntilId(ROOM_TABLE));
}

TEST_F(HostileTest, RefusedConnectionsOfOneAddressLingerOnlyUpToItsShare) {
  ServerConfig config;
  const size_t share = size_t(config.maxPerAddress);
  std::vector<std::unique_ptr<Peer>> idle, refused;
  for (size_t i = 0; i < share; ++i) {
    idle.push_back(std::make_unique<Peer>(server->Port(0), "127.0.0.7"));
    idle.back()->Greet();
    ASSERT_TRUE(idle.back()->UntilId(ROOM_TABLE)) << i;
  }
  // Each refused connection is told why and kept open for its error box,
  // but one address never holds more than its share of them: the oldest go.
  for (size_t i = 0; i < 3 * share; ++i) {
    refused.push_back(std::make_unique<Peer>(server->Port(0), "127.0.0.7"));
    EXPECT_EQ(RefusalText(*refused.back()), GbkText("你在本桌打开的连接太多，请关闭其他游戏窗口后再试")) << i;
  }
  for (size_t i = 0; i < 2 * share; ++i) EXPECT_TRUE(refused[i]->Closed()) << i;
  for (size_t i = 2 * share; i < 3 * share; ++i) EXPECT_FALSE(refused[i]->Closed(50)) << i;
}

TEST_F(HostileTest, AConnectionThatTakesNoNameIsToldAndClosed) {
  Peer idle(server->Port(0));
  idle.Greet();
  ASSERT_TRUE(idle.UntilId(ROOM_TABLE));
  server->Advance(Table::kUnboundTimeoutMs - 1000);
  EXPECT_FALSE(idle.Closed(100));
  server->Advance(1000);
  EXPECT_EQ(RefusalText(idle), GbkText("你长时间没有开始游戏，连接已断开"));
  EXPECT_TRUE(server->Logged("never bound a name"));
  server->Advance(Table::kErrorLingerMs);
  EXPECT_TRUE(idle.Closed());
  // The players of the running frame are not touched by the time it took.
  EXPECT_TRUE(server->SeatTaken(0, 1) && server->SeatTaken(1, 1));
}

}  // namespace
