// The start panel in the running client (SDL's dummy driver): its look and
// its dialogs' compared exactly with ref/ (CUEVORA_UPDATE_REFS=1
// writes them again), and what each choice does: practice and the
// recordings stay in this run, the computer, hosting and joining start the
// program again with their checked option, typed values are remembered and
// bad ones refused in the dialog.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/match/ClientSettings.h"
#include "client/net/TableSnapshot.h"
#include "client/panels/StartLayout.h"
#include "client/shell/CuevoraApp.h"
#include "client/shell/PlayWindow.h"
#include "platform/Clipboard.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/PngWriter.h"
#include "tests/shell/LoopbackServer.h"
#include "tests/support/ScreenCompare.h"
#include "platform/WindowMessages.h"

namespace {
namespace fs = std::filesystem;

// A file of the program directory kept aside for the test and put back.
struct KeptFile {
  // The bytes are read before the file is removed, so the test begins without it. When there is no
  // file, fs::remove just returns false and had stays as ReadWholeFile answered.
  explicit KeptFile(fs::path p) : path(std::move(p)) {
    had = ReadWholeFile(NativeToGbk(path), bytes);
    fs::remove(path);
  }
  // With had false, whatever the test itself wrote at this path is deleted, so the directory ends
  // as it began.
  ~KeptFile() {
    if (had) WriteWholeFile(NativeToGbk(path), bytes.data(), bytes.size());
    else fs::remove(path);
  }
  fs::path path;
  // Tells a missing file from an empty one; bytes is empty for both.
  bool had = false;
  std::vector<uint8_t> bytes;
};

// The two KeptFile members are built with the fixture, before SetUp starts the app, so the app
// finds neither file. TearDown destroys the app before they put the files back, so nothing it
// writes while closing outlives the test.
class StartScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    // Installed before the app exists and taken out after it is gone, so the app runs on clock_
    // for its whole life.
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    app_->SetStart(StartOptions{}, "");
    ASSERT_TRUE(app_->InitInstance(""));
    ASSERT_NE(app_->Start(), nullptr);
    // Addresses differ from machine to machine; the pictures must not.
    Screen().Host().linksFor = [](uint16_t port) {
      // The port passed in still shows in the link, so a test can tell which one the dialog used.
      // The name is the percent-encoded UTF-8 of 客人.
      return std::vector<std::string>{"cuevora://192.0.2.7:" + std::to_string(port) + "/?name=%E5%AE%A2%E4%BA%BA"};
    };
  }
  void TearDown() override {
    app_.reset();
    // clock_ dies with the fixture, so the default must not go on pointing to it.
    SetDefaultClock(nullptr);
  }

  StartScreen& Screen() { return *app_->Start(); }
  PlayWindow& Window() { return *app_->Shell()->GameWindow(); }
  SnookerGame& Game() { return Window().Game(); }
  // Takes window coordinates. The queue is pumped last, so work the click has posted is done
  // before the caller checks its effect.
  void Click(int x, int y) {
    Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONUP, 0, MakePointParam(x, y));
    app_->Queue().PumpPending();
  }
  void ClickCentre(Control& c) {
    const RECT r = c.WindowRect();
    Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Moves the mouse without pressing, so a choice can be drawn hovered without being taken.
  void Hover(Control& c) {
    const RECT r = c.WindowRect();
    Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    app_->Queue().PumpPending();
  }

  // The fixture's clock moves only here, by 16 for each picture, so a picture doesn't depend on
  // how fast the machine runs. The dirty parts are painted before the screenshot is taken. A
  // failed ASSERT leaves this helper, not the test that called it.
  void ExpectScreen(const std::string& name) {
    clock_.Advance(16);
    Game().Scene().OnFrame();
    Game().Scene().PaintDirty();
    const fs::path shot = RenderingPath("start-" + name);
    ASSERT_TRUE(app_->Os().SaveScreenshot(shot));
    const fs::path reference = fs::path(CUEVORA_START_REFS) / (name + ".png");
    ExpectSameAsReference(shot, reference);
  }

  // The client's two settings files start absent (a first start) and are put back.
  KeptFile options_{ProgramDirectory() / "GameOption.op"};
  KeptFile settings_{GbkToNative(ClientSettings::DefaultPath())};
  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
};

TEST_F(StartScreenTest, ThePanelAndItsDialogsLookAsTheirReferences) {
  StartPanel& panel = Screen().Panel();
  ASSERT_TRUE(panel.IsVisible());
  EXPECT_FALSE(Game().ChatUi().Help().IsVisible()) << "the panel takes the first start's help away";
  ExpectScreen("start_panel");
  // A hovered choice and another level chosen.
  ClickCentre(panel.SkillButton(3));
  EXPECT_EQ(panel.SkillIndex(), 3);
  // Level 3 stays chosen from the click above, so the next picture shows both states.
  Hover(panel.ChoiceButton(StartPanel::kComputer));
  ExpectScreen("start_panel_hover");

  ClickCentre(panel.ChoiceButton(StartPanel::kJoin));
  ASSERT_TRUE(Screen().Join().IsVisible());
  EXPECT_FALSE(panel.IsVisible());
  Screen().Join().Box(JoinDialog::kAddress).SetText("192.0.2.7");
  Screen().Join().Box(JoinDialog::kPort).SetText("7310");
  // The controls hold GBK, hence the conversion here and the one back for the error. Address and
  // port are good, so the space in the name is the one reason to refuse.
  Screen().Join().Box(JoinDialog::kName).SetText(Utf8ToGbk("台球 小王子"));
  ClickCentre(Screen().Join().Ok());
  EXPECT_TRUE(Screen().Join().IsVisible()) << "a name with a space is refused";
  EXPECT_EQ(GbkToUtf8(Screen().Join().Error()), "名字中不能有空格");
  EXPECT_TRUE(app_->RestartArguments().empty());
  ExpectScreen("start_join");
  ClickCentre(Screen().Join().Cancel());
  EXPECT_TRUE(panel.IsVisible());

  ClickCentre(panel.ChoiceButton(StartPanel::kHost));
  ASSERT_TRUE(Screen().Host().IsVisible());
  // With the settings file set aside nothing is remembered, so this is the default port.
  EXPECT_EQ(Screen().Host().PortBox().GetText(), "7300");
  ClickCentre(Screen().Host().CopyButton());
  EXPECT_EQ(GetClipboardGbk(), "cuevora://192.0.2.7:7300/?name=%E5%AE%A2%E4%BA%BA");
  ExpectScreen("start_host");
}

TEST_F(StartScreenTest, PracticeAndTheRecordingsStayInThisRun) {
  ClickCentre(Screen().Panel().ChoiceButton(StartPanel::kPractice));
  EXPECT_FALSE(Screen().Panel().IsVisible());
  EXPECT_TRUE(Game().Scene().Practising());
  EXPECT_FALSE(app_->Restarts());
  // Leaving practice: the top bar's menu button brings the panel back.
  SeatBar& bar = Game().Scene().Bar();
  // Asserted, because the click below means nothing without a shown and enabled button.
  ASSERT_TRUE(bar.ButtonShown(SeatBar::BUTTON_MENU));
  ASSERT_TRUE(bar.ButtonEnabled(SeatBar::BUTTON_MENU));
  const RECT menu = bar.ButtonRect(SeatBar::BUTTON_MENU);
  EXPECT_EQ(PlayWindow::HitTest(menu.left, menu.top), HTCLIENT) << "the button is not part of the dragging strip";
  Click((menu.left + menu.right) / 2, (menu.top + menu.bottom) / 2);
  EXPECT_TRUE(Screen().Panel().IsVisible());
  EXPECT_FALSE(app_->Restarts());
  ClickCentre(Screen().Panel().ChoiceButton(StartPanel::kReplays));
  EXPECT_FALSE(Screen().Panel().IsVisible());
  EXPECT_FALSE(app_->Restarts());
}

TEST(StartMenuAtATable, TheMenuStartsTheProgramAgainWithoutArgumentsOnlyBetweenFrames) {
  ManualClock clock;
  SetDefaultClock(&clock);
  {
    // The server must exist first, because its port goes into the app's arguments.
    LoopbackServer server;
    CuevoraApp app;
    app.SetStart(StartOptions{}, "");
    ASSERT_TRUE(app.InitInstance("lobby 127.0.0.1 " + std::to_string(server.Port()) + " t3 t4 t5 t6 me 8"));
    EXPECT_EQ(app.Start(), nullptr) << "no panel over a table";
    PlayWindow& window = *app.Shell()->GameWindow();
    SeatBar& bar = window.Game().Scene().Bar();
    EXPECT_TRUE(bar.ButtonShown(SeatBar::BUTTON_MENU));
    // A frame under way closes the way out; its end opens it again.
    SnookerGame& game = window.Game();
    game.MatchStarted();
    TableSnapshot first;
    first.phase = PHASE_BALL_IN_HAND;
    first.ballCount = 22;
    // A row of 22 balls, x from 100 to 625 in steps of 25, each on the table.
    for (int i = 0; i < 22; ++i) first.placements[i] = BallPlacement{100 + 25 * i, 300, 1};
    first.striker = 1;
    first.target = 7;
    first.recordSize = int32_t(SnapshotBodySize(first.phase, 22));
    const std::vector<uint8_t> body = EncodeTableSnapshot(first);
    // The body is handed straight to the game, without passing through the server.
    game.OnTableSnapshot(body.data(), uint16_t(body.size()));
    app.Queue().PumpPending();
    ASSERT_TRUE(game.FrameInPlay());
    EXPECT_FALSE(bar.ButtonEnabled(SeatBar::BUTTON_MENU));
    // Called directly, past the disabled button, to show that the refusal doesn't rest on the
    // button alone.
    app.OpenMenu();
    EXPECT_FALSE(app.Restarts());
    game.MatchEnded();
    game.ResetTable();
    EXPECT_FALSE(game.FrameInPlay());
    EXPECT_TRUE(bar.ButtonEnabled(SeatBar::BUTTON_MENU));
    ASSERT_TRUE(window.onMenu);
    window.onMenu();
    // Restarts() has to be checked too: empty arguments go with no restart as well as with a
    // restart to the menu.
    EXPECT_TRUE(app.Restarts());
    EXPECT_TRUE(app.RestartArguments().empty());
  }
  SetDefaultClock(nullptr);
}

TEST_F(StartScreenTest, TheComputerStartsAgainAtTheChosenLevel) {
  ClickCentre(Screen().Panel().SkillButton(1));
  ClickCentre(Screen().Panel().ChoiceButton(StartPanel::kComputer));
  // The option carries a strength, not the button's index: button 1 gives 4, while the settings
  // below remember 1.
  EXPECT_EQ(app_->RestartArguments(), (std::vector<std::string>{"--computer", "--skill", "4"}));
  // The fallback -1 lies outside 0 to 3, so a missing key can't pass for a level.
  EXPECT_EQ(ClientSettings::Load().GetInt("computer.level", -1, 0, 3), 1) << "remembered";
}

TEST_F(StartScreenTest, JoiningRemembersTheValuesAndStartsAgainWithALink) {
  // Refusals keep the dialog open and start nothing.
  const struct {
    const char* host;
    const char* port;
    const char* name;
    // A part of the expected message, in UTF-8, which is how ConfirmJoin answers, unlike the
    // dialog's Error().
    const char* why;
  } bad[] = {
      {"", "7310", "Bob", "地址是空的"},
      {"[::1]", "7310", "Bob", "IPv6"},
      {"192.0.2.7", "0", "Bob", "端口"},
      {"192.0.2.7", "65536", "Bob", "端口"},
      {"192.0.2.7", "7310", "", "名字是空的"},
      {"192.0.2.7", "7310", "B`ob", "反引号"},
  };
  // Each row has one bad value among good ones, so the message shows which check refused it. 65536
  // is one above the highest port.
  for (const auto& b : bad) {
    SCOPED_TRACE(std::string(b.host) + " " + b.port + " " + b.name);
    const std::string why = Screen().ConfirmJoin(b.host, b.port, Utf8ToGbk(b.name));
    EXPECT_NE(why.find(b.why), std::string::npos) << why;
  }
  EXPECT_TRUE(app_->RestartArguments().empty());

  ClientSettings before;
  for (int i = 0; i < 5; ++i) before.Set("recent." + std::to_string(i), "10.0.0." + std::to_string(i) + ":7300");
  // The address about to be joined already sits in the middle of a full list. Joining moves it to
  // the front: entries 0 and 1 slide down to 1 and 2, while 3 and 4 keep their places.
  before.Set("recent.2", "192.0.2.7:7310");
  before.Set("aim.guide", "1");  // another part's key stays
  // Saved before the join, which has to keep what the file already holds.
  ASSERT_TRUE(before.Save());
  EXPECT_EQ(Screen().ConfirmJoin("192.0.2.7", "7310", Utf8ToGbk("小王子")), "");
  // The name went in as GBK but is percent-encoded as UTF-8 in the link.
  EXPECT_EQ(app_->RestartArguments(),
            std::vector<std::string>{"cuevora://192.0.2.7:7310/?name=%E5%B0%8F%E7%8E%8B%E5%AD%90"});
  // Read afresh from the file, so the checks below see what was really saved.
  const ClientSettings after = ClientSettings::Load();
  EXPECT_EQ(after.GetString("join.host", ""), "192.0.2.7");
  EXPECT_EQ(after.GetString("join.port", ""), "7310");
  EXPECT_EQ(after.GetString("join.name", ""), "小王子");
  EXPECT_EQ(after.GetString("aim.guide", ""), "1");
  // The newest first, no duplicate, five at most.
  const char* recent[] = {"192.0.2.7:7310", "10.0.0.0:7300", "10.0.0.1:7300", "10.0.0.3:7300", "10.0.0.4:7300"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(after.GetString("recent." + std::to_string(i), ""), recent[i]) << i;
}

TEST_F(StartScreenTest, HostingStartsAgainOnThePortTyped) {
  // 80 lies below the lowest port allowed for hosting, and the message names that limit.
  EXPECT_NE(Screen().ConfirmHost("80").find("1024"), std::string::npos);
  EXPECT_TRUE(app_->RestartArguments().empty());
  EXPECT_EQ(Screen().ConfirmHost("7400"), "");
  EXPECT_EQ(app_->RestartArguments(), (std::vector<std::string>{"--host", "--port", "7400"}));
  // The fallback 0 is outside the range, so 7400 can only come from the saved file.
  EXPECT_EQ(ClientSettings::Load().GetInt("host.port", 0, 1024, 65535), 7400);
}

}  // namespace
