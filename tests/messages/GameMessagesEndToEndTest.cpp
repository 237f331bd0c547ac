// Game messages from a server on 127.0.0.1 through the real shell (SDL dummy
// driver) to the game: the shell's own handling of 17, 24, 26 and 27, the
// pass-through to OnGameMessage, and what the game does with them.
#include <gtest/gtest.h>

#include "tests/match/MatchFixture.h"
#include "tests/messages/LeBytes.h"

namespace {

using namespace match_test;
using IdList = std::vector<uint8_t>;

class GameMessagesEndToEnd : public MatchFixture {
 protected:
  void SetUp() override { JoinTable(); }
};

TEST_F(GameMessagesEndToEnd, MatchStartIsAcknowledgedTwiceThenSnapshotsDriveTheMatch) {
  EXPECT_EQ(Game().Match().ownSeat, 0);
  Deliver(LoopbackServer::Frame(MSG_MATCH_START, {}));
  EXPECT_TRUE(Game().Match().tableActive);
  EXPECT_TRUE(Game().MatchSession());
  // The room acknowledgement 130/1 first, then the game's 17.
  const std::vector<SentFrame> acks = Sent();
  ASSERT_EQ(Ids(acks), (IdList{130, 17}));
  EXPECT_EQ(acks[0].body, (Bytes{1}));
  EXPECT_TRUE(acks[1].body.empty());

  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
  s.pointsRemaining = 139;
  DeliverSnapshot(s);
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  EXPECT_EQ(Game().Match().pointsRemaining, 139);

  // Our own aim comes back from the server: the striker's client ignores it.
  const Bytes aim = LeBytes().i32(600).i32(150).bytes;
  Deliver(LoopbackServer::Frame(MSG_AIM_MOVE, aim));
  EXPECT_FALSE(Scene().View().AimGlide().active);
  DeliverSnapshot(MakeSnapshot(PHASE_AIMING, 1));
  // An aim far outside anything a client sends is dropped.
  Deliver(LoopbackServer::Frame(MSG_AIM_MOVE, LeBytes().i32(2000000000).i32(-2000000000).bytes));
  EXPECT_FALSE(Scene().View().AimGlide().active);
  Deliver(LoopbackServer::Frame(MSG_AIM_MOVE, aim));
  EXPECT_TRUE(Scene().View().AimGlide().active);
  TakeLines();
  Deliver(LoopbackServer::Frame(MSG_TIMEOUT, {1, 3}));
  EXPECT_EQ(TakeLines(), (std::vector<std::string>{"【系统警告】:你已经超时1次了，本局游戏最多只允许超时3次!"}));

  Deliver(LoopbackServer::Frame(MSG_MATCH_END, {}));
  EXPECT_FALSE(Game().Match().tableActive);
  EXPECT_FALSE(queue.QuitPosted());
}

TEST_F(GameMessagesEndToEnd, AServerErrorIsShownAndEndsTheProgram) {
  const std::string text = Utf8ToGbk("房间已关闭");
  // No terminator on the wire: the text ends with the body.
  server.Write(LoopbackServer::Frame(MSG_SERVER_ERROR, Bytes(text.begin(), text.end())));
  ASSERT_TRUE(PumpUntil(queue, [&] { return queue.QuitPosted(); }));
  const auto entries = boxes.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].textGbk, text);
  EXPECT_EQ(entries[0].titleGbk, GbkText("游戏出错"));
  EXPECT_FALSE(shell->GameWindow()->IsAlive());
}

TEST_F(GameMessagesEndToEnd, ForceExitEndsThePhaseAndLeavesWithoutAsking) {
  DeliverSnapshot(MakeSnapshot(PHASE_AIMING, 1));
  server.Write(LoopbackServer::Frame(MSG_FORCE_EXIT, {'x', 0}));
  ASSERT_TRUE(PumpUntil(queue, [&] { return queue.QuitPosted(); }));
  EXPECT_EQ(Game().Match().phase, PHASE_NONE);
  EXPECT_FALSE(Shown(ActionButtons::START));
  EXPECT_FALSE(Shown(ActionButtons::PRACTICE));
  EXPECT_FALSE(shell->GameWindow()->IsAlive());
}

}  // namespace
