// Game messages from a server on 127.0.0.1 through the real shell (SDL dummy
// driver) to the game: the shell's own handling of 17, 24, 26 and 27, the
// pass-through to OnGameMessage, and what the game does with them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/NetLink.h"
#include "client/net/RoomMessages.h"
#include "client/shell/ShellDialog.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"
#include "tests/messages/LeBytes.h"
#include "tests/shell/LoopbackServer.h"
#include "tests/shell/PumpUntil.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

constexpr size_t kGreetingSize = 15;

std::string PlayerRecord(const std::string& name, int userId, int seat) {
  return name + "`" + std::to_string(userId) + "`0`100``10`0`0`5`3`1`0`12`" + std::to_string(seat) + "`0`0";
}

Bytes Snapshot(uint8_t phase, uint8_t striker) {
  LeBytes b;
  b.i32(308).u8(phase).i32(22);
  for (int i = 0; i < 22; ++i) b.i32(100 + i).i32(190).i32(1);
  b.u8(striker).i32(0).u8(0).u8(0).zeros(2).i32(0).u8(7).i32(8).i32(1).i32(3).i32(0).u8(0).i32(139);
  return b.bytes;
}

class GameMessagesEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(os.Open("test"));
    shell = std::make_unique<ShellDialog>(
        queue, os, "lobby 127.0.0.1 " + std::to_string(server.Port()) + " t3 t4 t5 t6 me 8");
    shell->Open();
    ASSERT_TRUE(ServerReceives(kGreetingSize));
    // Seated at 0, bob at 1.
    Bytes list = {2};
    const std::string text = PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1);
    list.insert(list.end(), text.begin(), text.end());
    Send(LoopbackServer::Frame(ROOM_TABLE, list), 4);
    Game().ClearCalls();
  }
  void TearDown() override { os.Close(); }

  bool ServerReceives(size_t total) {
    return PumpUntil(queue, [&] {
      server.TryAccept();
      server.Poll();
      return server.Received().size() >= total;
    });
  }
  void Send(const Bytes& frame, size_t callsExpected) {
    server.Write(frame);
    ASSERT_TRUE(PumpUntil(queue, [&] { return Game().Calls().size() >= callsExpected; }));
  }
  SnookerGame& Game() { return shell->GameWindow()->Game(); }

  MessageBoxRecorder boxes;
  MessageQueue queue;
  OsWindow os{queue};
  LoopbackServer server;
  std::unique_ptr<ShellDialog> shell;
};

TEST_F(GameMessagesEndToEnd, MatchStartIsAcknowledgedTwiceThenSnapshotsDriveTheMatch) {
  EXPECT_EQ(Game().Match().ownSeat, 0);
  Send(LoopbackServer::Frame(MSG_MATCH_START, {}), 2);
  EXPECT_EQ(Game().Calls(), (Calls{"MatchStarted", "OnGameMessage(17,0)"}));
  // The room acknowledgement 130/1 first, then the game's 17.
  ASSERT_TRUE(ServerReceives(kGreetingSize + 6 + 5));
  const Bytes acks(server.Received().begin() + long(kGreetingSize), server.Received().end());
  EXPECT_EQ(acks, (Bytes{0, 0, 0, 6, 130, 1, 0, 0, 0, 5, 17}));
  Game().ClearCalls();

  Send(LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, Snapshot(PHASE_AIMING, 0)), 2);
  EXPECT_EQ(Game().Calls(), (Calls{"OnTableSnapshot(308)", "OnGameMessage(24,308)"}));
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  EXPECT_EQ(Game().Match().pointsRemaining, 139);
  EXPECT_TRUE(Game().Match().tableActive);

  // Our own aim comes back from the server: the striker's client ignores it.
  const Bytes aim = LeBytes().i32(600).i32(150).bytes;
  Send(LoopbackServer::Frame(MSG_AIM_MOVE, aim), 3);
  Send(LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, Snapshot(PHASE_AIMING, 1)), 5);
  Send(LoopbackServer::Frame(MSG_AIM_MOVE, aim), 6);
  Send(LoopbackServer::Frame(MSG_TIMEOUT, {1, 3}), 7);
  EXPECT_EQ(Game().Shown(), (Calls{"SetPlacements(22)", "SetPlacements(22)", "Aim(600,150)",
                                   "SystemMessage(你已经超时1了，本局游戏最多只允许超时3次!)"}));
  Game().ClearCalls();

  Send(LoopbackServer::Frame(MSG_MATCH_END, {}), 2);
  EXPECT_EQ(Game().Calls(), (Calls{"MatchEnded", "OnGameMessage(27,0)"}));
  EXPECT_FALSE(Game().Match().tableActive);
  EXPECT_FALSE(queue.QuitPosted());
}

TEST_F(GameMessagesEndToEnd, AServerErrorIsShownAndEndsTheProgram) {
  const std::string text = Utf8ToGbk("房间已关闭");
  // No terminator on the wire: the text ends with the body.
  Send(LoopbackServer::Frame(MSG_SERVER_ERROR, Bytes(text.begin(), text.end())), 1);
  ASSERT_TRUE(PumpUntil(queue, [&] { return queue.QuitPosted(); }));
  // Leaving goes through the shell's RequestExit, which asks a seated player's game.
  EXPECT_EQ(Game().Calls(), (Calls{"ShowServerError(" + text + ")", "CanExit"}));
  const auto entries = boxes.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].textGbk, text);
  EXPECT_EQ(entries[0].titleGbk, GbkText("游戏出错"));
  EXPECT_FALSE(shell->GameWindow()->IsAlive());
}

TEST_F(GameMessagesEndToEnd, ForceExitEndsThePhaseAndLeaves) {
  Send(LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, Snapshot(PHASE_AIMING, 1)), 1);
  Game().ClearCalls();
  server.Write(LoopbackServer::Frame(MSG_FORCE_EXIT, {'x', 0}));
  ASSERT_TRUE(PumpUntil(queue, [&] { return queue.QuitPosted(); }));
  EXPECT_EQ(Game().Match().phase, PHASE_NONE);
  EXPECT_EQ(Game().Shown().back(), "HideStartButtons");
  EXPECT_EQ(Game().Calls(), (Calls{"OnGameMessage(28,2)", "CanExit"}));
}

}  // namespace
