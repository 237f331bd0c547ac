// The replay panel and the list of recordings, drawn headless with the
// program's own pictures and compared pixel for pixel with
// tests/replay/ref/replay_panels.png; and their buttons and rows driving the
// player. After a deliberate change, scripts/update-replay-refs.sh writes
// the reference again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TreeHost.h"
#include "client/replay/ReplayController.h"
#include "client/replay/ReplayListPanel.h"
#include "client/replay/ReplayPanel.h"
#include "client/replay/ReplayWriter.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/PngWriter.h"
#include "tests/support/ScreenCompare.h"

namespace fs = std::filesystem;

namespace {

// Packs a colour into 16 bits, 5 for red, 6 for green and 5 for blue, by dropping the low bits.
// Rgb(28, 122, 58) gives 3, 30 and 7, which is 0x1BC7.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

// Takes the game's place during playback. Progress is passed on to the panel, which is how its
// buttons learn the position; the other calls do nothing or return a plain answer.
class QuietSink final : public IReplaySink {
 public:
  ReplayAdvance PlaySnapshot(const uint8_t* p, size_t n) override {
    // The fifth payload byte decides: 4 lets playback go on at once, any other value waits, and so
    // does a payload too short to have that byte.
    return n > 4 && p[4] == 4 ? ReplayAdvance::Now : ReplayAdvance::WaitForControl;
  }
  bool BeginPlayback() override { return true; }
  void ShowProgress(int index, int count) override {
    if (panel) panel->ShowProgress(index, count);
  }
  ReplayNames GetNames() override { return {}; }
  void SetNames(const std::string&, const std::string&, int32_t) override {}
  void PlayShot(const ShotRecord&) override {}
  void EndPlayback() override {}
  void RecordingStarted() override {}
  void RecordingEnded(const std::string&) override {}
  void ShowRecordedCount(int) override {}
  void ShowMessage(const std::string&) override {}
  // Not owned, and null until Panels sets it; progress is dropped while it is null.
  ReplayPanel* panel = nullptr;
};

// Three snapshots that each wait for a control.
fs::path WriteThreeRecords(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path file = dir / "three.cvr";
  EXPECT_TRUE(CreateReplayFile(file, ReplayHeader{}));
  // The 7 in the fifth byte makes QuietSink answer WaitForControl, so playback stands still until
  // the test presses a button. The bytes not listed are zero.
  uint8_t body[12] = {12, 0, 0, 0, 7};
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(AppendReplayRecord(file, 3, 0, body, sizeof body));
  return file;
}

// Makes 14 entries, more than the list can show at once, so that scrolling has an effect. Day and
// second value both fall from entry to entry, which puts the newest first.
std::vector<ReplayListPanel::Entry> SampleEntries() {
  std::vector<ReplayListPanel::Entry> e;
  for (int i = 0; i < 14; ++i)
    e.push_back({Utf8ToGbk("2026年12月" + std::to_string(15 - i) + "日20时" + std::to_string(10 + i) + "分3秒" +
                           std::to_string(100 + i) + ".cvr"),
                 1000 - i, {}});
  return e;
}

// The client resolves its pictures against the program directory, which it
// makes the current directory at start; the test runs beside the program's
// pictures and does the same.
struct InProgramDirectory {
  InProgramDirectory() { fs::current_path(ProgramDirectory()); }
};

struct Panels {
  // Members are constructed in the order they are declared, so this one must stay first: the
  // current directory has to be set before anything looks for a picture.
  InProgramDirectory cwd;
  TreeHost host{600, 300};
  ReplayController controller;
  QuietSink sink;
  ReplayPanel playback{controller};
  ReplayPanel recording{controller};
  ReplayListPanel list;

  Panels() {
    host.root.background = Rgb(28, 122, 58);  // the cloth
    // The practice test cuts its picture out at this position and size, so the numbers there have
    // to follow a change here.
    playback.Create(&host.root, RECT{8, 8, 8 + 254, 8 + 70});
    playback.SetMode(ReplayPanel::Mode::Playback);
    recording.Create(&host.root, RECT{8, 100, 8 + 254, 100 + 38});
    recording.SetMode(ReplayPanel::Mode::Recording);
    // The mouse positions in the tests are worked out from this corner at 272, 14.
    list.Create(&host.root, RECT{272, 14, 272 + ReplayListPanel::kWidth, 14 + ReplayListPanel::kHeight});
    // Has to be set before a replay is opened, or the first progress report would not reach the
    // panel.
    sink.panel = &playback;
    controller.SetSink(&sink);
  }
};

TEST(ReplayPanels, MatchTheReferencePicture) {
  Panels p;
  p.playback.SetNames(Utf8ToGbk("斯诺克小王子"), "Ronnie_147");
  p.playback.ShowProgress(37, 120);
  p.recording.ShowRecordedCount(42);
  p.list.SetEntries(SampleEntries());
  p.list.ScrollTo(2);
  p.host.Mouse(WM_MOUSEMOVE, 272 + 40, 14 + 34 + 3 * 20 + 5);  // hover the fourth visible row
  // Marks the whole root for drawing, so the compared picture does not depend on which parts had
  // changed.
  p.host.root.Invalidate();
  p.host.Paint();

  ICanvas* canvas = p.host.root.GetCanvas();
  ASSERT_NE(canvas, nullptr);
  ExpectSameAsReference(canvas->GetRow(0), 600, 300, canvas->GetDesc()->pitch, fs::absolute("../replay_panels.png"),
                        fs::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / "replay_panels.png");
}

// A practice replay has one name: it stands alone, with no "VS" facing nobody.
TEST(ReplayPanels, APracticeReplayShowsItsOneNameAlone) {
  Panels p;
  p.playback.SetNames(Utf8ToGbk("练习"), "");
  p.playback.ShowProgress(3, 12);
  p.host.root.Invalidate();
  p.host.Paint();
  ICanvas* canvas = p.host.root.GetCanvas();
  ASSERT_NE(canvas, nullptr);
  // Starts at row 8, column 8, the panel's corner, and compares its 254 by 70 pixels. The pitch is
  // still the whole canvas's, since that is the distance from one row to the next.
  ExpectSameAsReference(canvas->GetRow(8) + 8, 254, 70, canvas->GetDesc()->pitch,
                        fs::absolute("../replay_panel_practice.png"),
                        fs::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / "replay_panel_practice.png");
}

TEST(ReplayPanels, ButtonsDriveThePlayer) {
  Panels p;
  const fs::path dir = fs::absolute("replay_panel_" + std::to_string(getpid()));
  const fs::path file = WriteThreeRecords(dir);
  ASSERT_TRUE(p.controller.Open(NativeToGbk(file)));
  ReplayPanel& panel = p.playback;
  // At the first record, first and previous are off; next and last on.
  EXPECT_FALSE(panel.FirstButton().IsEnabled());
  EXPECT_FALSE(panel.PreviousButton().IsEnabled());
  EXPECT_TRUE(panel.NextButton().IsEnabled());

  // Sends a whole click, with the move first so the button is under the pointer before it is
  // pressed. The rectangle is read at each click, and pumping afterwards lets queued messages run
  // before the test checks the result.
  auto click = [&](SkinButton& b) {
    const RECT r = b.WindowRect();
    p.host.Mouse(WM_MOUSEMOVE, r.left + 3, r.top + 3);
    p.host.Mouse(WM_LBUTTONDOWN, r.left + 3, r.top + 3);
    p.host.Mouse(WM_LBUTTONUP, r.left + 3, r.top + 3);
    p.host.Pump();
  };
  // The click goes from the button to the controller, and the new position comes back through the
  // sink. Positions count from 1, so one step from the first record gives 2.
  click(panel.NextButton());
  EXPECT_EQ(p.controller.Player().CurrentIndex(), 2);
  click(panel.PauseButton());
  EXPECT_TRUE(p.controller.Player().Paused());
  // Pause and resume replace each other, so just one of the two is visible at a time.
  EXPECT_FALSE(panel.PauseButton().IsVisible());
  EXPECT_TRUE(panel.ResumeButton().IsVisible());
  click(panel.ResumeButton());
  EXPECT_FALSE(p.controller.Player().Paused());
  EXPECT_TRUE(panel.PauseButton().IsVisible());
  click(panel.LastButton());
  EXPECT_EQ(p.controller.Player().CurrentIndex(), 3);
  EXPECT_FALSE(panel.NextButton().IsEnabled());
  EXPECT_FALSE(panel.LastButton().IsEnabled());
  // Leaving playback also hides the panel, so this click has to come last.
  click(panel.ExitButton());
  EXPECT_FALSE(p.controller.Playing());
  EXPECT_FALSE(panel.IsVisible());
  fs::remove_all(dir);
}

TEST(ReplayPanels, ListShowsNewestFirstAndPlaysTheClickedName) {
  Panels p;
  const fs::path dir = fs::absolute("replay_list_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Three of these are expected in the list: the extension is matched in either case, the text
  // file is left out, and so is the directory made below with a matching name. The contents are no
  // valid recording, which does not keep a file out.
  const char* names[] = {"旧的.cvr", "新的.cvr", "notes.txt", "mid.CVR"};
  for (const char* n : names) std::ofstream(dir / n) << "x";
  fs::create_directories(dir / "folder.cvr");
  const auto now = fs::file_time_type::clock::now();
  // The times are set by hand because files created one right after another may get times too
  // close to sort reliably.
  fs::last_write_time(dir / "旧的.cvr", now - std::chrono::hours(2));
  fs::last_write_time(dir / "mid.CVR", now - std::chrono::hours(1));
  fs::last_write_time(dir / "新的.cvr", now);
  p.list.Refresh(NativeToGbk(dir));
  ASSERT_EQ(p.list.Entries().size(), 3u);
  EXPECT_EQ(GbkToUtf8(p.list.Entries()[0].nameGbk), "新的.cvr");
  EXPECT_EQ(GbkToUtf8(p.list.Entries()[1].nameGbk), "mid.CVR");
  EXPECT_EQ(GbkToUtf8(p.list.Entries()[2].nameGbk), "旧的.cvr");

  std::string chosen;
  p.list.onChoose = [&](const std::string& name) { chosen = name; };
  // The list starts at y 14, its rows 34 below that and 20 high, so 14 + 34 + 20 + 5 = 73 lies
  // inside the second row.
  const int x = 272 + 40, rowY = 14 + 34 + 20 + 5;  // the second row
  p.host.Mouse(WM_LBUTTONDOWN, x, rowY);
  p.host.Mouse(WM_LBUTTONUP, x, rowY);
  EXPECT_EQ(GbkToUtf8(chosen), "mid.CVR");
  // Below the last entry nothing is chosen; the wheel cannot scroll a short list.
  chosen.clear();
  // This is the sixth row, and the list has three entries.
  p.host.Mouse(WM_LBUTTONDOWN, x, 14 + 34 + 5 * 20 + 5);
  p.host.Mouse(WM_LBUTTONUP, x, 14 + 34 + 5 * 20 + 5);
  EXPECT_TRUE(chosen.empty());
  p.list.SetEntries(SampleEntries());
  // The wheel movement sits in the high word, and -120 is one notch towards the user. That notch
  // moves the list by three rows, from 0 to 3.
  p.host.window.SendMessage(WM_MOUSEWHEEL, uintptr_t(uint32_t(-120) << 16), MakePointParam(x, rowY));
  EXPECT_EQ(p.list.FirstVisible(), 3);
  p.list.ScrollTo(100);
  // Scrolling too far stops where the last entry fills the last visible row, so no empty rows
  // appear below it.
  EXPECT_EQ(p.list.FirstVisible(), 14 - ReplayListPanel::kVisibleRows);
  fs::remove_all(dir);
}

}  // namespace
