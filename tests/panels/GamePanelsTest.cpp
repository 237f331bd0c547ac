// The panels in the running client: the message bar's settings and emotion
// buttons open them over the table, a wallpaper chosen on the settings panel
// changes the table at once and reaches the settings file, and an emotion
// picked is sent as a chat line. Screenshots of the whole window are
// compared with ref/ (scripts/update-panel-refs.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "FaceFixture.h"
#include "client/net/PlayerInfo.h"
#include "client/shell/CuevoraApp.h"
#include "client/shell/PlayWindow.h"
#include "client/shell/ShellDialog.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/Files.h"
#include "platform/ManualClock.h"
#include "platform/PngWriter.h"
#include "platform/WindowMessages.h"
#include "tests/support/OwnPlayer.h"
#include "tests/support/ScreenCompare.h"

namespace {
namespace fs = std::filesystem;

class GamePanels : public testing::Test {
 protected:
  void SetUp() override {
    // The client writes its settings file in the program directory, which
    // the other screen tests read: it is put back as it was afterwards.
    optionsFile_ = ProgramDirectory() / "GameOption.op";
    hadOptions_ = ReadWholeFile(NativeToGbk(optionsFile_), savedOptions_);
    fs::remove(optionsFile_);
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    ASSERT_TRUE(app_->InitInstance(""));
  }
  void TearDown() override {
    app_.reset();
    SetDefaultClock(nullptr);
    if (hadOptions_) WriteWholeFile(NativeToGbk(optionsFile_), savedOptions_.data(), savedOptions_.size());
    else fs::remove(optionsFile_);
  }

  PlayWindow& Window() { return *app_->Shell()->GameWindow(); }
  SnookerGame& Game() { return Window().Game(); }
  // As the OS window does: the cursor position follows the mouse.
  void Click(int x, int y) {
    NoteCursorPos(x, y);
    Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONUP, 0, MakePointParam(x, y));
    app_->Queue().PumpPending();
  }
  // The shell knows the own player, as at a table: chat can reach someone,
  // so the emotion button opens the picker (alone at practice it says why not).
  void SitAtTable() { ListOwnPlayer(app_->Shell()->Directory(), "小明"); }
  void Frame() {
    clock_.Advance(16);
    Game().Scene().OnFrame();
  }

  void ExpectScreen(const std::string& name) {
    Game().Scene().PaintDirty();
    const fs::path shot = RenderingPath("game-" + name);
    ASSERT_TRUE(app_->Os().SaveScreenshot(shot));
    ExpectSameAsReference(shot, fs::path(CUEVORA_PANEL_REFS) / (name + ".png"));
  }

  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
  fs::path optionsFile_;
  bool hadOptions_ = false;
  std::vector<uint8_t> savedOptions_;
};

TEST_F(GamePanels, SettingsButtonOpensTheSettingsAndAWallpaperTakesEffectAndIsSaved) {
  MatchPanels& panels = Game().Panels();
  EXPECT_FALSE(panels.Settings().IsVisible());
  Click(278, 565);  // the message bar's settings button
  ASSERT_TRUE(panels.Settings().IsVisible());

  // The sixth wallpaper (index 5): the table changes and the file has it.
  const RECT at = SettingsPanel::kRect;
  Click(at.left + 100, at.top + 71 + 18 * 5);
  EXPECT_EQ(Game().Scene().Options().wallpaper, 5);
  std::vector<uint8_t> file;
  ASSERT_TRUE(ReadWholeFile(NativeToGbk(optionsFile_), file)) << "written at once";
  ASSERT_EQ(file.size(), 24u);
  EXPECT_EQ(file[4], 5);
  Frame();
  ExpectScreen("game_settings");

  Click(278, 565);
  EXPECT_FALSE(panels.Settings().IsVisible());
}

TEST_F(GamePanels, EmotionButtonOpensThePickerAndSettingsHideIt) {
  SitAtTable();
  MatchPanels& panels = Game().Panels();
  Click(62, 565);  // the emotion button
  ASSERT_TRUE(panels.Picker().IsVisible());
  Frame();
  ExpectScreen("game_emotions");
  Click(278, 565);
  EXPECT_TRUE(panels.Settings().IsVisible());
  EXPECT_FALSE(panels.Picker().IsVisible()) << "the settings take the picker's place";
}

// The picker closes as a menu does: a press anywhere else, or on its own
// button (whose click then does not open it again).
TEST_F(GamePanels, TheEmotionPickerClosesOnAClickElsewhereOrOnItsButton) {
  SitAtTable();
  MatchPanels& panels = Game().Panels();
  Click(62, 565);
  ASSERT_TRUE(panels.Picker().IsVisible());
  Click(600, 300);  // the table
  EXPECT_FALSE(panels.Picker().IsVisible());
  Click(62, 565);
  ASSERT_TRUE(panels.Picker().IsVisible());
  Click(62, 565);
  EXPECT_FALSE(panels.Picker().IsVisible()) << "its own button closes it";
  Click(62, 565);
  EXPECT_TRUE(panels.Picker().IsVisible());
}

// The picker opens above the message bar and clear of the buttons below the
// table: with it open, the practice button still takes its click (over the
// button, the picker used to take it as a chosen emotion).
TEST_F(GamePanels, TheOpenEmotionPickerLeavesThePracticeButtonFree) {
  SitAtTable();
  MatchPanels& panels = Game().Panels();
  Click(62, 565);  // the emotion button
  ASSERT_TRUE(panels.Picker().IsVisible());
  const RECT picker = panels.Picker().WindowRect();
  const RECT practice = Game().Scene().Buttons().Button(ActionButtons::PRACTICE).WindowRect();
  EXPECT_LE(picker.bottom, 516) << "above the message bar";
  EXPECT_TRUE(picker.right <= practice.left || picker.left >= practice.right || picker.bottom <= practice.top ||
              picker.top >= practice.bottom)
      << "the picker covers the practice button";
  Click((practice.left + practice.right) / 2, (practice.top + practice.bottom) / 2);
  EXPECT_TRUE(Game().Scene().Practising());
}

TEST_F(GamePanels, LobbyCustomFaceShowsOnTheCardAndTheTopBarAndBadNamesAreRefused) {
  // The lobby's face folder below the program directory, removed afterwards.
  const fs::path folder = ProgramDirectory() / "customface";
  struct Remove {
    fs::path p;
    ~Remove() { fs::remove_all(p); }
  } remove{folder};
  fs::create_directories(folder / "personalface100");
  ASSERT_TRUE(WriteRoundFace((folder / "personalface100" / "round.png").string()));

  PlayerInfo me, other;
  GbkCopyCut(me.name, Utf8ToGbk("台球小王子"));
  me.seat = 0;
  me.faceId = 12;
  me.stats.values[STAT_SCORE] = 1286;
  me.stats.values[STAT_WINS] = 3;
  me.stats.values[STAT_LOSSES] = 1;
  GbkCopyCut(other.name, Utf8ToGbk("阿强"));
  other.seat = 1;
  other.faceId = 407;
  Game().PlayerEntered(0, &me);
  Game().PlayerEntered(1, &other);

  MatchPanels& panels = Game().Panels();
  Game().SetPlayerFace(0, &me, "round.png");
  EXPECT_NE(panels.SmallFace(true), nullptr);
  EXPECT_EQ(panels.Card(true).CustomFace(), &panels.Faces().own);
  const char* hostile[] = {"../GameOption.op", "..\\image\\theme\\vs.png", "/etc/passwd", "round.png/..", nullptr};
  for (const char* name : hostile) {
    Game().SetPlayerFace(1, &other, name);
    EXPECT_FALSE(panels.Faces().other.IsValid()) << (name ? name : "null");
    EXPECT_EQ(panels.SmallFace(false), nullptr);
    EXPECT_EQ(panels.Card(false).CustomFace(), nullptr);
  }
  panels.Card(true).SetVisible(1);
  Frame();
  ExpectScreen("game_custom_face");

  Game().PlayerLeft(0, &me);
  EXPECT_FALSE(panels.Faces().own.IsValid());
  EXPECT_EQ(panels.SmallFace(true), nullptr);
}

}  // namespace
