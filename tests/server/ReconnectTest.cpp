// A seated player whose connection drops in a running frame keeps the seat
// for a grace period: the same name from the same address resumes the frame
// where it stands; after the grace the frame is lost by escape. Real sockets
// on loopback, time moved by the manual clock.
#include <gtest/gtest.h>

#include "client/net/ChatRecord.h"
#include "platform/Gbk.h"
#include "tests/server/ServerHarness.h"

namespace {

class ReconnectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Started());
    for (Peer* p : {&alice, bob.get()}) {
      p->Greet();
      ASSERT_TRUE(p->Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
    }
    alice.Ready("Alice");
    ASSERT_TRUE(alice.Until([](const Received& r) { return r.IsRoom(ROOM_READY, 1); }));
    bob->Ready("Bob");
    for (Peer* p : {&alice, bob.get()}) {
      auto s = p->UntilSnapshot(PHASE_BALL_IN_HAND);
      ASSERT_TRUE(s);
      start = s->Snapshot();
    }
    // Alice sits at seat 0, Bob at seat 1.
    bob->Close();
    auto offline = alice.Until([](const Received& r) { return r.IsRoom(ROOM_PLAYER, 3); });
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->Text(1), "Bob");
    EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);
  }

  TestServer server;
  Peer alice{server.Port()};
  std::unique_ptr<Peer> bob = std::make_unique<Peer>(server.Port());
  TableSnapshot start;
};

TEST_F(ReconnectTest, SameNameFromSameAddressResumesTheFrame) {
  // Late in the grace, still within the striker's turn.
  static_assert(Table::kBallInHandDeadlineMs < Table::kReconnectGraceMs);
  server.Advance(Table::kBallInHandDeadlineMs - 1000);
  EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);

  Peer back(server.Port());
  back.Greet();
  // The list shows its held seat, so its client finds itself.
  auto list = back.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); });
  ASSERT_TRUE(list);
  EXPECT_NE(list->Text(1).find("Bob`"), std::string::npos);
  back.Ready("Bob");
  auto own = back.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); });
  ASSERT_TRUE(own);
  ASSERT_TRUE(back.UntilId(MSG_MATCH_START));
  ASSERT_TRUE(back.UntilSnapshot(PHASE_RESET));
  auto now = back.UntilSnapshot(start.phase);
  ASSERT_TRUE(now);
  const TableSnapshot resumed = now->Snapshot();
  EXPECT_EQ(resumed.striker, start.striker);
  EXPECT_EQ(resumed.scores[0], start.scores[0]);
  EXPECT_EQ(resumed.events, 0u);
  auto playing = alice.Until([](const Received& r) { return r.IsRoom(ROOM_PLAYER, 0); });
  ASSERT_TRUE(playing);
  EXPECT_EQ(playing->Text(1), "Bob");
  EXPECT_TRUE(alice.Until([](const Received& r) { return r.id == MSG_SYSTEM_TEXT; }));
  EXPECT_TRUE(server.SeatTaken(1));

  // Play goes on, and the end of the grace changes nothing.
  Peer& striker = start.striker == 0 ? alice : back;
  Peer& other = start.striker == 0 ? back : alice;
  striker.Send(MSG_CUEBALL_PLACED, EncodeTablePoint({start.placements[0].x, start.placements[0].y}));
  EXPECT_TRUE(other.UntilSnapshot(PHASE_AIMING));
  server.Advance(Table::kReconnectGraceMs);
  EXPECT_EQ(server.Phase(), PHASE_AIMING);
  EXPECT_FALSE(server.Logged("did not come back"));
}

TEST_F(ReconnectTest, NoReturnInTimeIsAnEscape) {
  server.Advance(Table::kReconnectGraceMs);
  auto over = alice.UntilSnapshot(PHASE_GAME_OVER);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->Snapshot().result.endKind, END_ESCAPE);
  EXPECT_EQ(over->Snapshot().result.winner, 0);
  ASSERT_TRUE(alice.UntilId(MSG_MATCH_END));
  auto left = alice.Until([](const Received& r) { return r.IsRoom(ROOM_LEAVE, 0); });
  ASSERT_TRUE(left);
  EXPECT_EQ(left->Text(1), "Bob");
  auto list = alice.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); });
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Text(1).find("Bob"), std::string::npos);
  EXPECT_FALSE(server.SeatTaken(1));
  EXPECT_TRUE(server.Logged("did not come back"));
  // The name is free again, and the seat with it.
  Peer next(server.Port(), "127.0.0.2");
  next.Greet();
  next.Ready("Bob");
  auto seated = next.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2) && r.Text(1).find("Bob") != std::string::npos; });
  EXPECT_TRUE(seated);
}

TEST_F(ReconnectTest, OthersCannotTakeAHeldName) {
  struct Case {
    const char* from;
    const char* name;
  };
  // Bob's name from elsewhere, and names clashing with it from anywhere.
  const Case cases[] = {{"127.0.0.2", "Bob"}, {"127.0.0.1", "Bo"}, {"127.0.0.1", "Bobby"}};
  for (const Case& c : cases) {
    Peer p(server.Port(), c.from);
    p.Greet();
    p.Ready(c.name);
    auto error = p.UntilId(MSG_SERVER_ERROR);
    ASSERT_TRUE(error) << c.from << " " << c.name;
    EXPECT_EQ(DecodeZeroTerminatedText(error->body.data(), error->body.size()), GbkText("该昵称已在本桌使用"));
  }
  EXPECT_FALSE(server.SeatTaken(1));
  EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);
}

TEST_F(ReconnectTest, AnOffenderIsNotHeldASeat) {
  // Alice breaks the protocol: she is closed and loses at once.
  alice.Send(MSG_SHOT, std::vector<uint8_t>(3));
  EXPECT_TRUE(alice.Closed());
  EXPECT_EQ(server.Phase(), PHASE_NONE);
  EXPECT_FALSE(server.SeatTaken(0));
}

// Both players away: Bob dropped first (in SetUp), Alice 10 s later; a
// watcher from another machine sees what the table does.
class BothAwayTest : public ReconnectTest {
 protected:
  void SetUp() override {
    ReconnectTest::SetUp();
    if (HasFatalFailure()) return;
    watcher.Greet();
    ASSERT_TRUE(watcher.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
    server.Advance(10000);
    alice.Close();
    auto offline = watcher.Until([](const Received& r) { return r.IsRoom(ROOM_PLAYER, 3); });
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->Text(1), "Alice");
    // Bob's grace runs out while Alice's still runs: the frame waits.
    server.Advance(Table::kReconnectGraceMs - 10000);
    EXPECT_TRUE(server.Logged("Bob did not come back"));
    EXPECT_NE(server.Phase(), PHASE_NONE) << server.Log();
  }
  static bool Over(const Received& r) { return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase == PHASE_GAME_OVER; }

  Peer watcher{server.Port(), "127.0.0.3"};
};

TEST_F(BothAwayTest, NeitherBackEndsTheFrameWithNoWinnerAndAnEscapeForEach) {
  server.Advance(10000);
  EXPECT_EQ(server.Phase(), PHASE_NONE);
  EXPECT_TRUE(server.Logged("no winner"));
  // Both records show the escape; no result names a winner.
  std::vector<std::string> stats;
  ASSERT_TRUE(watcher.Until([&stats](const Received& r) {
    if (r.IsRoom(ROOM_PLAYER, 6)) stats.push_back(r.Text(1));
    return r.id == MSG_MATCH_END;
  }));
  EXPECT_EQ(stats, (std::vector<std::string>{"Alice`0`-20`1`0`0`0`0`0", "Bob`0`-20`1`0`0`0`0`0"}));
  for (const Received& r : watcher.Seen()) EXPECT_FALSE(Over(r));
  bool told = false;
  for (const Received& r : watcher.Seen())
    told = told || (r.id == MSG_SYSTEM_TEXT && r.Text().find(GbkText("双方都已离开，本局没有胜者")) != std::string::npos);
  EXPECT_TRUE(told);
  auto list = watcher.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); });
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Text(1), "");
  EXPECT_FALSE(server.SeatTaken(0) || server.SeatTaken(1));
}

TEST_F(BothAwayTest, TheOneWhoComesBackInTimeWinsTheFrame) {
  // Bob has left for good: his name does not bring the seat back.
  {
    Peer bob2(server.Port());
    bob2.Greet();
    bob2.Ready("Bob");
    ASSERT_TRUE(bob2.UntilId(MSG_SERVER_ERROR));
  }
  Peer back(server.Port());
  back.Greet();
  back.Ready("Alice");
  auto over = back.Until(Over);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->Snapshot().result.winner, 0);
  EXPECT_EQ(over->Snapshot().result.endKind, END_ESCAPE);
  EXPECT_TRUE(watcher.Until(Over));
  EXPECT_EQ(server.Phase(), PHASE_NONE);
}

}  // namespace
