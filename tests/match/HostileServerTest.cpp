// A server that sends the far ends of int32 in every score, position, offset
// and statistic, through the real shell and game: the client stays defined
// (the sanitizer build stops at the first overflow), refuses what no table
// can show, and still plays on with the next sane snapshot. A replay file
// holding such numbers is played the same way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "client/net/GameMessages.h"
#include "client/replay/ReplayWriter.h"
#include "client/replay/ShotRecord.h"
#include "platform/FilePath.h"
#include "tests/match/MatchFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace match_test;

constexpr int32_t kExtremes[] = {INT32_MIN, INT32_MAX};

// A player record whose every number is v (the seat and ready fields aside).
std::string ExtremeRecord(const std::string& name, int32_t v, int seat) {
  const std::string n = std::to_string(v);
  return name + "`" + n + "`" + n + "`" + n + "``" + n + "`" + n + "`" + n + "`" + n + "`" + n + "`" + n + "`" + n +
         "`" + n + "`" + std::to_string(seat) + "`0`" + n;
}

// Every number of a snapshot of this phase at v; the balls where a table has them.
TableSnapshot ExtremeSnapshot(uint8_t phase, uint8_t striker, int32_t v) {
  TableSnapshot s = MakeSnapshot(phase, striker);
  s.scores[0] = s.scores[1] = v;
  s.pointsRemaining = v;
  s.shotCount = v;
  s.potStreak = v;
  s.eventValue = v;
  s.events = 0x7FF;
  s.eventSeat = 1;
  s.ballKind = uint8_t(v);
  s.concedeAllowed = 1;
  s.shotInPlay = ShotParams{400, 190, 0, 0, 60, 0};
  s.result = GameResult{0, 1, END_WIN, 0, {v, v, v, v}};
  return s;
}

class HostileServer : public MatchFixture {};

TEST_F(HostileServer, ExtremeNumbersEverywhereLeaveTheClientDefinedAndPlaying) {
  Connect();
  for (int32_t v : kExtremes) {
    SCOPED_TRACE(v);
    Deliver(Room(ROOM_TABLE, 2, ExtremeRecord("me", v, 0) + "`" + ExtremeRecord("bob", v, 1)));
    Game().ChatUi().Help().SetVisible(0);
    Deliver(LoopbackServer::Frame(MSG_MATCH_START, {}));
    for (uint8_t phase : {PHASE_BALL_IN_HAND, PHASE_AIMING, PHASE_BALLS_MOVING, PHASE_GAME_OVER})
      for (uint8_t striker : {0, 1}) {
        DeliverSnapshot(ExtremeSnapshot(phase, striker, v));
        EXPECT_EQ(Game().Match().phase, phase);
        Advance(2000, 500);
      }
    // What no table can show is refused: balls and a shot at the far ends.
    TableSnapshot balls = ExtremeSnapshot(PHASE_AIMING, 1, v);
    for (BallPlacement& b : balls.placements) b = BallPlacement{v, v, 1};
    DeliverSnapshot(balls);
    TableSnapshot shot = ExtremeSnapshot(PHASE_BALLS_MOVING, 1, v);
    shot.shotInPlay = ShotParams{v, v, v, v, v, v};
    DeliverSnapshot(shot);
    shot.shotInPlay = ShotParams{400, 190, v, v, 60, 0};
    DeliverSnapshot(shot);
    EXPECT_EQ(Game().Match().phase, PHASE_GAME_OVER);
    // The striker's live movements at the far ends.
    DeliverSnapshot(ExtremeSnapshot(PHASE_BALL_IN_HAND, 1, v));
    Deliver(LoopbackServer::Frame(MSG_CUEBALL_MOVE, EncodeTablePoint({v, v})));
    DeliverSnapshot(ExtremeSnapshot(PHASE_AIMING, 1, v));
    Deliver(LoopbackServer::Frame(MSG_AIM_MOVE, EncodeTablePoint({v, v})));
    Deliver(LoopbackServer::Frame(MSG_TIMEOUT, {uint8_t(v), uint8_t(v >> 24)}));
    Advance(35000, 500);
    Game().GiveUp();
    Game().ConcedeShot();
  }
  // A sane snapshot is played as ever.
  TableSnapshot sane = MakeSnapshot(PHASE_AIMING, 0);
  DeliverSnapshot(sane);
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  EXPECT_TRUE(Scene().LiveTurn());
}

TEST_F(HostileServer, AReplayFileWithExtremeNumbersPlaysDefined) {
  JoinTable();
  const fs::path path = fs::temp_directory_path() / ("hostile-" + std::to_string(::getpid()) + ".cvr");
  ASSERT_TRUE(CreateReplayFile(path, ReplayHeader{}));
  for (int32_t v : kExtremes) {
    const Bytes snapshot = EncodeTableSnapshot(ExtremeSnapshot(PHASE_AIMING, 0, v));
    ASSERT_TRUE(AppendReplayRecord(path, 3, 0, snapshot.data(), snapshot.size()));
    ShotRecord shot;
    for (BallPlacement& b : shot.placements) b = BallPlacement{v, v, v};
    shot.shot = ShotParams{v, v, v, v, v, v};
    const Bytes record = EncodeShotRecord(shot);
    ASSERT_TRUE(AppendReplayRecord(path, 5, 1, record.data(), record.size()));
  }
  ASSERT_TRUE(Game().Replay().Open(NativeToGbk(path)));
  for (int i = 0; i < 3 && Game().Replay().Player().Next(); ++i) Advance(2000, 16);
  // The hit point shown lies on the drawn ball whatever the file said.
  int32_t side = 0, height = 0;
  Scene().Panel().GetHitOffsets(side, height);
  EXPECT_LE(int64_t(side) * side + int64_t(height) * height, 625);
  EXPECT_TRUE(Sent().empty());
  fs::remove(path);
}

}  // namespace
