// A frame recorded by a computer player (cuevora-bot --record) against the
// real server on loopback, then played at a table the way a player opens it:
// it begins with the table's reset, which a replay passes over by itself, and
// closing it gives a seated player who is not ready the Start button back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/FilePath.h"
#include "platform/MessageQueue.h"
#include "tests/match/MatchFixture.h"
#include "tests/server/BotPlayout.h"

namespace {

namespace fs = std::filesystem;
using namespace match_test;

// One whole frame between two bots, the first recording it; the file's path.
fs::path RecordBotFrame(const fs::path& folder) {
  TestServer server({}, true);
  if (!server.Started()) return {};
  MessageQueue queue;
  BotOptions recording = BotNamed("Alice", server.Port(), 1);
  recording.recordDir = folder.string();
  BotPlayer alice(queue, recording, 8);
  BotPlayer bob(queue, BotNamed("Bob", server.Port(), 2), 8);
  if (!alice.Connect() || !bob.Connect() || !PlayOut(server, queue, alice, bob, 600)) return {};
  if (alice.Failed()) return {};
  return alice.Recorder().Path();
}

class BotReplay : public MatchFixture {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("cuevora-bot-replay-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    file_ = RecordBotFrame(folder_);
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }

  static fs::path folder_;
  static fs::path file_;
};

fs::path BotReplay::folder_;
fs::path BotReplay::file_;

TEST_F(BotReplay, PlaysOnFromTheResetAndGivesStartBack) {
  ASSERT_FALSE(file_.empty()) << "the bots recorded no frame";
  JoinTable();
  ASSERT_TRUE(Shown(ActionButtons::START));
  ASSERT_TRUE(Game().Replay().Open(NativeToGbk(file_)));
  ReplayPlayer& player = Game().Replay().Player();
  // The reset at its head is passed over: the break is on the table, its
  // shot running, without a control being pressed.
  EXPECT_GT(player.CurrentIndex(), 1);
  EXPECT_TRUE(player.WaitingForBalls());
  EXPECT_NE(Game().Match().phase, PHASE_NONE);
  {
    std::lock_guard lock(Scene().View().Mutex());
    EXPECT_TRUE(Scene().View().Table().IsCueBallOnTable());
  }

  // Played to its end, shot by shot, as the balls stop.
  for (int shots = 0; shots < 400 && !player.AtEnd(); ++shots) {
    for (int i = 0; i < 400 && !Scene().View().Simulation().IsRunning() && !player.AtEnd(); ++i) Advance(16, 16);
    for (int i = 0; i < 4000000 && Scene().View().Simulation().IsRunning(); ++i)
      Scene().View().Simulation().OnStepMessage();
    queue.PumpPending();
  }
  EXPECT_TRUE(player.AtEnd()) << player.CurrentIndex() << "/" << player.RecordCount();
  Advance(5000);

  // Closed: no turn of the recording stays, and Start is back.
  ASSERT_TRUE(player.ExitPlayer());
  EXPECT_EQ(Game().Match().phase, PHASE_NONE);
  EXPECT_EQ(Scene().Bar().Clock(), SeatBar::kClockHidden);
  EXPECT_TRUE(Shown(ActionButtons::START));
  EXPECT_TRUE(Shown(ActionButtons::PRACTICE));
  Advance(5000);
  EXPECT_TRUE(Shown(ActionButtons::START));
}

// Closed part-way, after moving through it with the controls, with the
// other player ready and the start's countdown running: Start is back.
TEST_F(BotReplay, ClosedPartWayGivesStartBack) {
  ASSERT_FALSE(file_.empty()) << "the bots recorded no frame";
  JoinTable(true);
  ASSERT_TRUE(Shown(ActionButtons::START));
  ASSERT_TRUE(Game().Replay().Open(NativeToGbk(file_)));
  ReplayPlayer& player = Game().Replay().Player();
  player.Next();
  player.Last();
  Advance(3000);
  player.Previous();
  Advance(500);
  ASSERT_TRUE(player.ExitPlayer());
  EXPECT_TRUE(Shown(ActionButtons::START));
  Advance(3000);
  EXPECT_TRUE(Shown(ActionButtons::START));
}

}  // namespace
