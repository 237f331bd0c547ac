// Two cuevora-bot players against a server started inside the test, on
// 127.0.0.1: whole frames played to their end, the scores as the server keeps
// them, and a player whose reports lie is caught by the server's own
// simulation of every shot.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "client/replay/ReplayReader.h"
#include "tools/replay/ReplayVerify.h"
#include "platform/MessageQueue.h"
#include "tests/server/BotPlayout.h"
#include "tests/server/ServerHarness.h"
#include "tools/bot/BotPlayer.h"

namespace {

class BotFrameTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Started()); }

  // Both bots finished the same frame, and it is the frame the server ended.
  void ExpectAgreedEnd(const BotPlayer& a, const BotPlayer& b) {
    ASSERT_FALSE(a.Failed()) << a.Error() << "\n" << server.Log();
    ASSERT_FALSE(b.Failed()) << b.Error();
    EXPECT_EQ(a.ResultLine(), b.ResultLine());
    EXPECT_EQ(b.FinalSnapshot(), a.FinalSnapshot());
    // The server's own account of the frame, as it logged it.
    const TableSnapshot& end = a.FinalSnapshot();
    char line[96];
    std::snprintf(line, sizeof line, "frame over, seat %d wins (end kind %d), %d:%d", end.result.winner,
                  end.result.endKind, end.scores[0], end.scores[1]);
    EXPECT_TRUE(server.Logged(line)) << line << "\n" << server.Log();
    EXPECT_EQ(server.Counters().framesPlayed, 1u);
    std::printf("%s after %d + %d shots\n", a.ResultLine().c_str(), a.ShotsPlayed(), b.ShotsPlayed());
  }

  TestServer server;
  MessageQueue queue;
};

TEST_F(BotFrameTest, TwoBotsPlayAFrameToTheBlackAndAgreeWithTheServer) {
  BotPlayer alice(queue, BotNamed("Alice", server.Port(), 3), 12);
  BotPlayer bob(queue, BotNamed("Bob", server.Port(), 4), 12);
  alice.mayGiveUp = false;
  bob.mayGiveUp = false;
  ASSERT_TRUE(alice.Connect());
  ASSERT_TRUE(bob.Connect());
  ASSERT_TRUE(PlayOut(server, queue, alice, bob)) << server.Log();
  ExpectAgreedEnd(alice, bob);
  // Played out: the winner has more points, and no ball is left on the table.
  const TableSnapshot& end = alice.FinalSnapshot();
  EXPECT_EQ(end.result.endKind, END_WIN);
  EXPECT_GT(end.scores[end.result.winner], end.scores[1 - end.result.winner]);
  // It ended on the last black: every other object ball is down.
  for (int ball = 2; ball < 22; ++ball) EXPECT_EQ(end.placements[ball].onTable, 0) << ball;
  EXPECT_EQ(server.Counters().desyncs, 0u) << server.Log();
  EXPECT_EQ(server.Counters().clampedShots, 0u);
  EXPECT_EQ(server.Counters().offendersClosed, 0u);
}

TEST_F(BotFrameTest, LyingReportIsCaughtByTheServersSimulation) {
  // The honest player also records the frame, as --record does.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("cuevora-bot-record-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  BotOptions recording = BotNamed("Honest", server.Port(), 5);
  recording.recordDir = (folder / "frames").string();
  BotPlayer honest(queue, recording, 8);
  BotPlayer liar(queue, BotNamed("Liar", server.Port(), 6), 8);
  // Every report claims the cue ball stopped a pixel to the right.
  int lies = 0;
  liar.reportFilter = [&lies](ShotReport& r) {
    r.placements[0].x += 1;
    ++lies;
  };
  ASSERT_TRUE(honest.Connect());
  ASSERT_TRUE(liar.Connect());
  ASSERT_TRUE(PlayOut(server, queue, honest, liar)) << server.Log();
  ExpectAgreedEnd(honest, liar);
  // Every lie was seen, each one as the liar's, and the frame went on with
  // the server's own result all the same.
  EXPECT_GT(lies, 0);
  EXPECT_EQ(server.Counters().desyncs, uint64_t(lies));
  EXPECT_TRUE(server.Logged("(Liar): shot report differs")) << server.Log();
  EXPECT_FALSE(server.Logged("(Honest): shot report differs")) << server.Log();

  // The recording opens as a replay: both names, every snapshot, the own shots.
  const ReplayFile replay = ReadReplayFile(honest.Recorder().Path());
  ASSERT_TRUE(replay.Ok()) << honest.Recorder().Path();
  EXPECT_STREQ(replay.header.firstName, honest.OwnSeat() == 0 ? "Honest" : "Liar");
  EXPECT_STREQ(replay.header.secondName, honest.OwnSeat() == 0 ? "Liar" : "Honest");
  EXPECT_STREQ(replay.header.recorderName, "Honest");
  int shots = 0, snapshots = 0;
  for (const ReplayRecord& r : replay.records) {
    shots += r.type == RECORD_SHOT ? 1 : 0;
    snapshots += r.type == RECORD_SNAPSHOT ? 1 : 0;
  }
  EXPECT_EQ(shots, honest.ShotsPlayed());
  EXPECT_GT(snapshots, shots);
  EXPECT_EQ(int(replay.records.size()), honest.Recorder().Records());
  // Every shot of the frame, both players', plays again to the layout the
  // server sent after it.
  const ReplayVerification verified = VerifyReplay(replay);
  EXPECT_FALSE(verified.differs) << verified.difference;
  EXPECT_GE(verified.shotsChecked + verified.shotsUnchecked, size_t(shots));
  EXPECT_GT(verified.shotsChecked, 0u);
  std::filesystem::remove_all(folder);
}

}  // namespace
