// The play window while replays are chosen and played, rendered headless
// through the real program objects and compared pixel for pixel with
// tests/replay/screens/. CUEVORA_UPDATE_SCREENS=1 rewrites the references
// (scripts/update-replay-refs.sh).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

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

namespace {
namespace fs = std::filesystem;

class ReplayScreen : public testing::Test {
 protected:
  void SetUp() override {
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    ASSERT_TRUE(app_->InitInstance(""));
    folder_ = fs::temp_directory_path() / ("cuevora-replay-screen-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    Game().Replay().SetFolder(NativeToGbk(folder_));
  }
  void TearDown() override {
    app_.reset();
    SetDefaultClock(nullptr);
    fs::remove_all(folder_);
  }

  PlayWindow& Window() { return *app_->Shell()->GameWindow(); }
  SnookerGame& Game() { return Window().Game(); }
  SnookerScene& Scene() { return Game().Scene(); }
  void Click(int x, int y) {
    Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  void Frame() {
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
    table.GetPlacements(shot.placements, SHOT_RECORD_BALLS);
    shot.shot.aimX = 639;
    shot.shot.aimY = 232;
    shot.shot.power = 90;
    const fs::path file = folder_ / fs::u8path(name);
    ASSERT_TRUE(CreateReplayFile(file, header));
    const std::vector<uint8_t> payload = EncodeShotRecord(shot);
    ASSERT_TRUE(AppendReplayRecord(file, 5, 1, payload.data(), payload.size()));
  }

  void ExpectScreen(const std::string& name) {
    Scene().PaintDirty();
    const fs::path shot = fs::temp_directory_path() / ("cuevora-screen-" + name + ".png");
    ASSERT_TRUE(app_->Os().SaveScreenshot(shot));
    const fs::path reference = fs::path(CUEVORA_TEST_SOURCE_DIR) / "screens" / (name + ".png");
    const char* update = std::getenv("CUEVORA_UPDATE_SCREENS");
    if (update && std::string(update) == "1") {
      fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
      return;
    }
    DecodedImage got, want;
    ASSERT_TRUE(Decode(shot, got));
    ASSERT_TRUE(Decode(reference, want)) << "missing reference " << reference;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < got.colour.size(); ++i)
      if (got.colour[i] != want.colour[i] && differing++ == 0) first = i;
    EXPECT_EQ(differing, 0u) << name << ": first difference at (" << first % size_t(got.width) << ", "
                             << first / size_t(got.width) << "); the rendering is at " << shot;
  }
  static bool Decode(const fs::path& path, DecodedImage& out) {
    std::vector<uint8_t> bytes;
    return ReadWholeFile(NativeToGbk(path), bytes) && DecodePng(bytes.data(), bytes.size(), &out);
  }

  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
  fs::path folder_;
};

TEST_F(ReplayScreen, ListThenPlayback) {
  WriteBreakOff("2026年12月15日20时5分9秒120.cvr", "小明", "Bob");
  WriteBreakOff("older.cvr", "a", "b");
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
  EXPECT_FALSE(Game().ReplayList()->IsVisible());
  for (int i = 0; i < 60 && !Scene().View().Simulation().IsRunning(); ++i) Frame();
  ASSERT_TRUE(Scene().View().Simulation().IsRunning());
  for (int i = 0; i < 60 && Scene().View().Simulation().IsRunning(); ++i) Scene().View().Simulation().OnStepMessage();
  Frame();
  ExpectScreen("replay_playing");
  Scene().View().StopSimulation();

  // A match that runs refuses dropped files; after it, they play.
  Game().MatchStarted();
  EXPECT_FALSE(Game().PlayDroppedFile(NativeToGbk(folder_ / "older.cvr")));
  Game().MatchEnded();
  MessageBoxRecorder boxes;
  EXPECT_FALSE(Game().PlayDroppedFile(NativeToGbk(folder_ / "notes.txt")));
  ASSERT_EQ(boxes.Entries().size(), 1u);
  EXPECT_EQ(GbkToUtf8(boxes.Entries()[0].textGbk), "无法打开指定的录像文件!");
  EXPECT_TRUE(Game().PlayDroppedFile(NativeToGbk(folder_ / "older.cvr")));
  Scene().View().StopSimulation();
}

}  // namespace
