// A seated player plays a recording at the table, against a scripted server:
// the replay is only watched (nothing goes to the server, no turn runs), it
// is told as a watcher is told, and the table's buttons come back after it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>
#include <mutex>

#include "client/net/RefereeEvent.h"
#include "client/replay/ReplayWriter.h"
#include "client/replay/ShotRecord.h"
#include "client/table/BallTable.h"
#include "platform/FilePath.h"
#include "tests/match/MatchFixture.h"

namespace {

namespace fs = std::filesystem;
using namespace match_test;
using Lines = std::vector<std::string>;

// A recording file in the temporary folder, removed at the end.
struct Recording {
  fs::path path;
  explicit Recording(const std::string& name, const char* first = "me", const char* second = "bob")
      : path(fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()) + ".cvr")) {
    ReplayHeader header;
    SetReplayName(header.firstName, first);
    SetReplayName(header.secondName, second);
    EXPECT_TRUE(CreateReplayFile(path, header));
  }
  ~Recording() { fs::remove(path); }
  void Snapshot(const TableSnapshot& s) {
    const Bytes body = EncodeTableSnapshot(s);
    EXPECT_TRUE(AppendReplayRecord(path, 3, s.phase == PHASE_BALLS_MOVING, body.data(), body.size()));
  }
  void Shot(const TableSnapshot& from, const ShotParams& shot, uint8_t seat = 0) {
    ShotRecord r;
    r.seat = seat;
    std::copy(from.placements, from.placements + SHOT_RECORD_BALLS, r.placements);
    r.shot = shot;
    const Bytes body = EncodeShotRecord(r);
    EXPECT_TRUE(AppendReplayRecord(path, 5, 1, body.data(), body.size()));
  }
  std::string Gbk() const { return NativeToGbk(path); }
};

class ReplayAtTable : public MatchFixture {
 protected:
  // Runs the shot on the table to its end and lets the game see it.
  void RunShot() {
    // A shot struck during a pause may have come to rest already (a late
    // tick of the run makes up its steps).
    if (!Game().Replay().Player().WaitingForBalls()) return;
    for (int i = 0; i < 400 && !Scene().View().Simulation().IsRunning(); ++i) Advance(16, 16);
    ASSERT_TRUE(Scene().View().Simulation().IsRunning());
    for (int i = 0; i < 4000000 && Scene().View().Simulation().IsRunning(); ++i)
      Scene().View().Simulation().OnStepMessage();
    queue.PumpPending();
  }
  // A press, a wait and a release on the table, as a shot would be played.
  void TryToShoot() {
    Mouse(WM_MOUSEMOVE, 28 + 500, 105 + 300);
    Mouse(WM_LBUTTONDOWN, 28 + 500, 105 + 300);
    EXPECT_FALSE(Scene().Charging());
    Advance(800, 50);
    Mouse(WM_LBUTTONUP, 28 + 500, 105 + 300);
  }
  bool TurnRuns() { return Game().ClockShown() || Game().Turn().Seconds() > 0 || Scene().LiveTurn(); }
};

TEST_F(ReplayAtTable, PlayingTheOwnFrameSendsNothingAndTakesNoShot) {
  JoinTable();
  // The own frame as the recorder kept it: ball in hand and aiming for the
  // own seat, the own shot, the own turn again.
  TableSnapshot inHand = MakeSnapshot(PHASE_BALL_IN_HAND, 0);
  TableSnapshot aiming = MakeSnapshot(PHASE_AIMING, 0);
  Recording file("own-frame");
  file.Snapshot(inHand);
  file.Snapshot(aiming);
  file.Shot(aiming, ShotParams{600, 300, 0, 0, 60, 0});
  file.Snapshot(aiming);
  Sent();
  ASSERT_TRUE(Game().Replay().Open(file.Gbk()));
  ASSERT_TRUE(Game().Replay().Playing());
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  ASSERT_TRUE(Game().Replay().Player().WaitingForBalls());  // the own shot rolls
  EXPECT_FALSE(TurnRuns());

  // Paused while the shot waits: a turn clock would long have forced a shot.
  ASSERT_TRUE(Game().Replay().Player().Pause());
  Advance(40000, 500);
  TryToShoot();
  EXPECT_FALSE(Shown(ActionButtons::GIVE_UP));
  EXPECT_FALSE(Shown(ActionButtons::CONCEDE));
  EXPECT_TRUE(Sent().empty());

  // Running: the shot ends, the own turn comes again, and the end is reached.
  ASSERT_TRUE(Game().Replay().Player().Resume());
  RunShot();
  EXPECT_TRUE(Game().Replay().Player().AtEnd());
  EXPECT_TRUE(Game().Replay().Playing());
  Advance(40000, 500);
  TryToShoot();
  EXPECT_FALSE(TurnRuns());
  EXPECT_TRUE(Sent().empty());

  // A live snapshot still ends the playback, and the live turn is ours again.
  DeliverSnapshot(MakeSnapshot(PHASE_AIMING, 0));
  EXPECT_FALSE(Game().Replay().Playing());
  EXPECT_TRUE(Scene().LiveTurn());
  EXPECT_TRUE(Game().ClockShown());
}

TEST_F(ReplayAtTable, AConcedeInTheReplayIsToldWithBothNames) {
  JoinTable();
  // The own seat conceded and bob plays on: live, the own player is told
  // "you"; the replay tells it as anyone would see it.
  TableSnapshot conceded = MakeSnapshot(PHASE_AIMING, 1);
  conceded.events = EVENT_CONCEDE;
  conceded.eventSeat = 0;
  Recording file("concede", "ann", "bob");
  file.Snapshot(conceded);
  TakeLines();
  ASSERT_TRUE(Game().Replay().Open(file.Gbk()));
  const Lines lines = TakeLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "【裁判】:ann选择了让杆,bob开始击球"), lines.end());
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "【裁判】:你选择了让杆,bob开始击球"), lines.end());
  // The striker is not the recording's seat 0.
  EXPECT_EQ(Scene().Referee().Picture(), 15);
}

TEST_F(ReplayAtTable, StartComesBackAfterTheReplayForAPlayerNotReady) {
  JoinTable();
  ASSERT_TRUE(Shown(ActionButtons::START));
  Recording file("start-back");
  file.Snapshot(MakeSnapshot(PHASE_AIMING, 1));
  ASSERT_TRUE(Game().Replay().Open(file.Gbk()));
  EXPECT_FALSE(Shown(ActionButtons::START));
  ASSERT_TRUE(Game().Replay().Player().ExitPlayer());
  EXPECT_TRUE(Shown(ActionButtons::START));
  EXPECT_TRUE(Shown(ActionButtons::PRACTICE));
  EXPECT_FALSE(Shown(ActionButtons::GIVE_UP));

  // Once ready, the replay's end gives no Start: the player waits.
  ClickButton(ActionButtons::START);
  Deliver(Room(ROOM_READY, 1, "me"));
  ASSERT_TRUE(Game().Replay().Open(file.Gbk()));
  ASSERT_TRUE(Game().Replay().Player().ExitPlayer());
  EXPECT_FALSE(Shown(ActionButtons::START));
}

TEST_F(ReplayAtTable, ClosingAReplayLeavesNoTurnOnTheTopBar) {
  JoinTable();
  Recording file("no-phantom-turn");
  file.Snapshot(MakeSnapshot(PHASE_AIMING, 1));
  ASSERT_TRUE(Game().Replay().Open(file.Gbk()));
  EXPECT_NE(Scene().Bar().Striker(), SeatBar::kNoSide);  // the recording's turn shows while it plays
  ASSERT_TRUE(Game().Replay().Player().ExitPlayer());
  EXPECT_EQ(Game().Match().phase, PHASE_NONE);
  EXPECT_EQ(Scene().Bar().Striker(), SeatBar::kNoSide);
  EXPECT_EQ(Scene().Bar().Target(), 0);
  EXPECT_EQ(Scene().Bar().Clock(), SeatBar::kClockHidden);
  Advance(5000);
  EXPECT_EQ(Scene().Bar().Clock(), SeatBar::kClockHidden);
  EXPECT_TRUE(Shown(ActionButtons::START));
}

TEST_F(ReplayAtTable, ClosingAReplayTakesUpThePracticeWhereItWas) {
  JoinTable();
  ClickButton(ActionButtons::PRACTICE);
  ASSERT_TRUE(Scene().Practising());
  for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) Mouse(m, 28 + 130, 105 + 225);
  ASSERT_EQ(Scene().Phase(), 4);
  std::array<BallPlacement, table::kBallCount> before{};
  {
    std::lock_guard lock(Scene().View().Mutex());
    BallTable& t = Scene().View().Table();
    t.GetPlacements(before.data(), before.size());
    before[table::kFirstRed] = BallPlacement{300, 100, 1};
    before[table::kBlack] = BallPlacement{0, 0, 0};  // potted
    t.SetPlacements(before.data(), before.size());
  }
  Recording file("practice-back");
  file.Snapshot(MakeSnapshot(PHASE_AIMING, 1));
  ASSERT_TRUE(Game().Replay().Open(file.Gbk()));
  ASSERT_FALSE(Scene().Practising());
  ASSERT_TRUE(Game().Replay().Player().ExitPlayer());
  ASSERT_TRUE(Scene().Practising());
  EXPECT_EQ(Scene().Phase(), 4);
  std::array<BallPlacement, table::kBallCount> after{};
  {
    std::lock_guard lock(Scene().View().Mutex());
    Scene().View().Table().GetPlacements(after.data(), after.size());
  }
  for (int i = 0; i < table::kBallCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(after[size_t(i)].onTable, before[size_t(i)].onTable);
    if (before[size_t(i)].onTable) {
      EXPECT_EQ(after[size_t(i)].x, before[size_t(i)].x);
      EXPECT_EQ(after[size_t(i)].y, before[size_t(i)].y);
    }
  }
}

}  // namespace
