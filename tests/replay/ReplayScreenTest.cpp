// The play window while replays are chosen and played, rendered headless
// through the real program objects and compared pixel for pixel with
// tests/replay/screens/. CUEVORA_UPDATE_REFS=1 rewrites the references
// (scripts/update-replay-refs.sh).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <filesystem>
#include <memory>

#include "client/net/TableSnapshot.h"
#include "client/replay/ReplayReader.h"
#include "client/replay/ReplayWriter.h"
#include "client/replay/ShotRecord.h"
#include "client/shell/CuevoraApp.h"
#include "client/table/BallTable.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/MessageBox.h"
#include "platform/PngDecoder.h"
#include "platform/WindowMessages.h"
#include "tests/support/ScreenCompare.h"

namespace {
namespace fs = std::filesystem;

// Drives a whole CuevoraApp on a hand-moved clock. Each test feeds it mouse messages, table
// snapshots or replay files written to a temporary folder, then checks the game's state, and two
// of them also compare a screenshot. Time passes only through Frame, which moves the clock and
// then lets the scene react, so the pictures do not depend on the speed of the machine. The
// accessors reach through the running application, so they work only between SetUp and TearDown.
class ReplayScreen : public testing::Test {
 protected:
  void SetUp() override {
    // The clock goes in before the application is built, so start-up already reads the manual
    // time.
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    ASSERT_TRUE(app_->InitInstance(""));
    // The process id keeps test processes running side by side apart. Tests within one process
    // share the name, so the folder is emptied first.
    folder_ = fs::temp_directory_path() / ("cuevora-replay-screen-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Game().Replay().SetFolder(NativeToGbk(folder_));
  }
  void TearDown() override {
    // The application goes first, while the clock it was started with is still installed. The
    // default is then reset, because clock_ dies with the fixture.
    app_.reset();
    SetDefaultClock(nullptr);
    fs::remove_all(folder_);
  }

  PlayWindow& Window() { return *app_->Shell()->GameWindow(); }
  SnookerGame& Game() { return Window().Game(); }
  SnookerScene& Scene() { return Game().Scene(); }
  // The move comes first so that hovering follows the pointer as with a real mouse;
  // ListThenPlayback relies on it when it checks that the button is no longer hovered. On release
  // wParam is 0, as no button is held any more.
  void Click(int x, int y) {
    Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  void Frame() {
    // 16 ms is about one frame at 60 Hz. The clock moves before OnFrame, so the scene sees the new
    // time.
    clock_.Advance(16);
    Scene().OnFrame();
  }

  // A replay of one break-off from the rack, under name (UTF-8).
  void WriteBreakOff(const std::string& name, const char* first, const char* second) {
    ReplayHeader header;
    SetReplayName(header.firstName, Utf8ToGbk(first));
    SetReplayName(header.secondName, Utf8ToGbk(second));
    SetReplayName(header.recorderName, "Carol");
    header.year = 2026;
    header.month = 12;
    header.day = 15;
    header.hour = 20;
    header.minute = 5;
    header.second = 9;
    BallTable table;
    table.Rack();
    table.SetCueBallPos({130, 225});
    ShotRecord shot;
    // The placements are taken before any strike: the record holds the layout the shot starts
    // from, not where the balls end up.
    table.GetPlacements(shot.placements, SHOT_RECORD_BALLS);
    shot.shot.aimX = 639;
    shot.shot.aimY = 232;
    shot.shot.power = 90;
    // The name may hold Chinese characters, so it is read explicitly as UTF-8, whereas the names
    // in the header are stored as GBK.
    const fs::path file = folder_ / fs::u8path(name);
    ASSERT_TRUE(CreateReplayFile(file, header));
    const std::vector<uint8_t> payload = EncodeShotRecord(shot);
    // Type 5 is a shot record, and the 1 after it marks the record as the start of a shot.
    ASSERT_TRUE(AppendReplayRecord(file, 5, 1, payload.data(), payload.size()));
  }

  void ExpectScreen(const std::string& name) {
    // Whatever is still waiting to be redrawn is painted first; otherwise the screenshot could
    // show an older state.
    Scene().PaintDirty();
    const fs::path shot = RenderingPath(name);
    ASSERT_TRUE(app_->Os().SaveScreenshot(shot));
    ExpectSameAsReference(shot, fs::path(CUEVORA_TEST_SOURCE_DIR) / "screens" / (name + ".png"));
  }
  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
  fs::path folder_;
};

TEST_F(ReplayScreen, ListThenPlayback) {
  WriteBreakOff("2026年12月15日20时5分9秒120.cvr", "小明", "Bob");
  WriteBreakOff("older.cvr", "a", "b");
  // Two files written moments apart could carry nearly the same time. Setting this one an hour
  // back makes the other surely the newest, and so the first row.
  fs::last_write_time(folder_ / "older.cvr", fs::file_time_type::clock::now() - std::chrono::hours(1));

  const RECT button = Scene().Bar().ButtonRect(SeatBar::BUTTON_PLAY_RECORD);
  Click(button.left + 5, button.top + 5);
  ASSERT_NE(Game().ReplayList(), nullptr);
  ASSERT_TRUE(Game().ReplayList()->IsVisible());
  ASSERT_EQ(Game().ReplayList()->Entries().size(), 2u);
  Frame();
  ExpectScreen("replay_list");

  // The newest, first row.
  const RECT list = Game().ReplayList()->WindowRect();
  Click(list.left + 40, list.top + 34 + 8);
  ASSERT_TRUE(Game().Replay().Playing());
  EXPECT_FALSE(Scene().Bar().ButtonHovered(SeatBar::BUTTON_PLAY_RECORD)) << "the pointer left the button for the list";
  EXPECT_FALSE(Game().ReplayList()->IsVisible());
  // Waits for the shot to start, but for at most 60 frames, 960 ms on the manual clock. If it
  // never starts, the assertion below fails instead of the test hanging.
  for (int i = 0; i < 60 && !Scene().View().Simulation().IsRunning(); ++i) Frame();
  ASSERT_TRUE(Scene().View().Simulation().IsRunning());
  // The steps are called directly, up to 60 of them, so the balls stand at the same point of the
  // shot in every run.
  for (int i = 0; i < 60 && Scene().View().Simulation().IsRunning(); ++i) Scene().View().Simulation().OnStepMessage();
  Frame();
  ExpectScreen("replay_playing");
  Scene().View().StopSimulation();

  // A match that runs refuses dropped files; after it, they play.
  Game().MatchStarted();
  EXPECT_FALSE(Game().PlayDroppedFile(NativeToGbk(folder_ / "older.cvr")));
  Game().MatchEnded();
  // Created only after the refusal during the match, so the single entry expected below belongs to
  // notes.txt, which was never written to the folder.
  MessageBoxRecorder boxes;
  EXPECT_FALSE(Game().PlayDroppedFile(NativeToGbk(folder_ / "notes.txt")));
  ASSERT_EQ(boxes.Entries().size(), 1u);
  EXPECT_EQ(GbkToUtf8(boxes.Entries()[0].textGbk), "无法打开指定的录像文件!");
  EXPECT_TRUE(Game().PlayDroppedFile(NativeToGbk(folder_ / "older.cvr")));
  Scene().View().StopSimulation();
}

// A replayed frame won by the left seat: the panel leaves the top bar, with
// the winner's mark, in sight.
TEST_F(ReplayScreen, AFinishedReplayLeavesTheTopBarInSight) {
  TableSnapshot over;
  over.phase = PHASE_GAME_OVER;
  over.ballCount = 22;
  BallTable table;
  table.Rack();
  table.GetPlacements(over.placements, 22);
  // The scores agree with the result below: seat 0, on the left, wins 72 to 40.
  over.scores[0] = 72;
  over.scores[1] = 40;
  over.result = GameResult{0, 1, END_WIN, 0, {}};
  over.recordSize = int32_t(SnapshotBodySize(PHASE_GAME_OVER, 22));
  ReplayHeader header;
  SetReplayName(header.firstName, Utf8ToGbk("小明"));
  SetReplayName(header.secondName, "Bob");
  const fs::path file = folder_ / "over.cvr";
  ASSERT_TRUE(CreateReplayFile(file, header));
  const std::vector<uint8_t> body = EncodeTableSnapshot(over);
  ASSERT_TRUE(AppendReplayRecord(file, 3, 0, body.data(), body.size()));
  ASSERT_TRUE(Game().Replay().Open(NativeToGbk(file)));
  // No frame runs between Open and this check, so opening must itself have applied the first
  // record.
  ASSERT_EQ(Scene().Bar().Winner(), 0);
  const RECT panel = Game().ReplayControls()->WindowRect();
  // Screen y grows downwards, so the panel has to start at or below the bar's lower edge. Equal
  // values still do not overlap.
  EXPECT_GE(panel.top, SeatBar::kRect.bottom);
  Frame();
  ExpectScreen("replay_game_over");
}

// A live frame: the snapshots are recorded, the end of the match ends the
// recording, and its replay plays the same snapshots until a live one comes.
TEST_F(ReplayScreen, LiveSnapshotsAreRecordedAndEndAReplay) {
  // Builds an encoded snapshot of a racked table in which only the phase and the x of ball 7 vary,
  // so a later check can tell which snapshot reached the table.
  auto snapshot = [](uint8_t phase, int32_t red7x) {
    TableSnapshot s;
    s.phase = phase;
    s.ballCount = 22;
    BallTable table;
    table.Rack();
    table.GetPlacements(s.placements, 22);
    s.placements[7].x = red7x;
    s.target = 7;
    s.shotInPlay.aimX = 600;
    s.shotInPlay.aimY = 200;
    s.shotInPlay.power = 40;
    std::vector<uint8_t> body = EncodeTableSnapshot(s);
    const int32_t size = int32_t(body.size());
    // The size is known only after encoding, so it is written over the first four bytes
    // afterwards. The recorded payloads can then be compared byte for byte with what was sent.
    std::memcpy(body.data(), &size, 4);  // the recorder keeps the whole body
    return body;
  };
  Game().ToggleRecording();
  ASSERT_TRUE(Game().Replay().Recording());
  ASSERT_TRUE(Game().ReplayControls()->IsVisible());
  Game().MatchStarted();
  const auto aim = snapshot(PHASE_AIMING, 500), moving = snapshot(PHASE_BALLS_MOVING, 510);
  Game().OnTableSnapshot(aim.data(), uint16_t(aim.size()));
  Game().OnTableSnapshot(moving.data(), uint16_t(moving.size()));
  Scene().View().StopSimulation();
  // Read while the recording is still open, since MatchEnded closes it.
  const std::string path = Game().Replay().Recorder().PathGbk();
  Game().MatchEnded();
  EXPECT_FALSE(Game().Replay().Recording());
  EXPECT_FALSE(Game().ReplayControls()->IsVisible());
  const ReplayFile file = ReadReplayFile(ResolvePath(path));
  ASSERT_TRUE(file.Ok());
  ASSERT_EQ(file.records.size(), 2u);
  EXPECT_EQ(file.records[0].payload, aim);
  EXPECT_EQ(file.records[1].payload, moving);
  EXPECT_EQ(file.records[1].shotStart, 1);

  // Played back: aiming goes on at once to the moving snapshot, whose shot runs.
  ASSERT_TRUE(Game().Replay().Open(path));
  // Both records have been taken, so the index stands one past the last of them, 0 and 1.
  EXPECT_EQ(Game().Replay().Player().CurrentIndex(), 2);
  EXPECT_TRUE(Game().Replay().Player().WaitingForBalls());
  EXPECT_FALSE(Game().Match().tableActive);
  {
    // The simulation of the shot is active, so the table is read under the view's mutex. The x of
    // 510 comes from the moving snapshot; the aiming one would have left 500.
    std::lock_guard lock(Scene().View().Mutex());
    EXPECT_EQ(Scene().View().Table().balls[7].x, 510);
  }
  // Nothing of a replay is recorded again, and a live snapshot ends it.
  Game().OnTableSnapshot(aim.data(), uint16_t(aim.size()));
  EXPECT_FALSE(Game().Replay().Playing());
  EXPECT_FALSE(Game().ReplayControls()->IsVisible());
  Scene().View().StopSimulation();
}

}  // namespace
