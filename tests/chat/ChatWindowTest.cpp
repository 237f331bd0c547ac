// The chat panels in the real client window (shell, play window, scene, the
// drawing library and the asset pack), driven through the message bar's and
// the top bar's buttons and compared with a reference picture of the whole
// window.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdio>
#include <memory>

#include "ChatScreens.h"
#include "client/net/PlayerInfo.h"
#include "client/shell/CuevoraApp.h"
#include "client/shell/ShellDialog.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/ManualClock.h"
#include "platform/WindowMessages.h"
#include "tests/support/OwnPlayer.h"

namespace {

class ChatWindow : public testing::Test {
 protected:
  void SetUp() override {
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    ASSERT_TRUE(app_->InitInstance(""));
    // The options a fresh install has, whatever an earlier program saved in
    // the shared program folder: the screens show the help's box and the
    // history's referee switch.
    Game().Scene().Options() = GameOptions{};
  }
  void TearDown() override {
    app_.reset();
    SetDefaultClock(nullptr);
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
  // The shell knows the own player, as at a table: chat can reach someone.
  void SitAtTable() { ListOwnPlayer(app_->Shell()->Directory(), "小明"); }
  void ClickBarButton(SnookerScene::BarButton b) {
    const RECT r = Game().Scene().MessageBarButton(b).WindowRect();
    Click(r.left + 5, r.top + 5);
  }

  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
};

TEST_F(ChatWindow, HistoryBubblesAndHelpInTheWindow) {
  ChatPanels& ui = Game().ChatUi();
  ASSERT_TRUE(ui.Created());
  EXPECT_FALSE(ui.History().IsVisible());
  ClickBarButton(SnookerScene::BAR_HISTORY);
  ASSERT_TRUE(ui.History().IsVisible());

  MatchChat& chat = Game().Chat();
  chat.ShowSystem(GbkText("练习模式"));
  chat.ShowReferee(GbkText("小明开始击球，目标球为红球"));
  chat.ShowAdmin(GbkText("欢迎来到斯诺克台球室，\r\n祝您玩得愉快！"));
  ChatRecord r;
  r.sender = 5;
  std::snprintf(r.text, sizeof r.text, "%s", GbkText("\\rose.bmp\\"));
  chat.ShowChat(r);
  ASSERT_EQ(ui.History().LineCount(), 4u);
  EXPECT_TRUE(ui.History().LineIsPicture(3));
  ui.Bubble(1).Show(GbkText("好球！"));

  // The referee switch of the history sets the options' switch.
  const RECT h = ui.History().WindowRect();
  Click(h.left + 297, h.top + 8);
  EXPECT_EQ(Game().Scene().Options().refereeMessagesOn, 0);
  chat.ShowReferee(GbkText("不会显示"));
  EXPECT_EQ(ui.History().LineCount(), 4u);
  Click(h.left + 297, h.top + 8);
  EXPECT_EQ(Game().Scene().Options().refereeMessagesOn, 1);

  // Help from the top bar's button; its box flips the options' switch.
  const RECT help = Game().Scene().Bar().ButtonRect(SeatBar::BUTTON_HELP);
  Click(help.left + 3, help.top + 3);
  ASSERT_TRUE(ui.Help().IsVisible());
  Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(0, 300));
  Game().Scene().PaintDirty();
  // The panels' own places only: the table and bars around them are other
  // tests' business.
  ICanvas* canvas = Game().Scene().Canvas();
  ExpectScreen(canvas, ui.History().WindowRect(), "window_history");
  ExpectScreen(canvas, ui.Bubble(1).WindowRect(), "window_bubble");
  ExpectScreen(canvas, ui.Help().WindowRect(), "window_help");
  Click(help.left + 3, help.top + 3);
  EXPECT_FALSE(ui.Help().IsVisible());
}

TEST_F(ChatWindow, QuickChatOpensFromItsButtonAndClosesAgain) {
  SitAtTable();
  QuickChatMenu& menu = Game().ChatUi().QuickChat();
  ClickBarButton(SnookerScene::BAR_QUICK_CHAT);
  ASSERT_TRUE(menu.IsVisible());
  ClickBarButton(SnookerScene::BAR_QUICK_CHAT);
  EXPECT_FALSE(menu.IsVisible()) << "its own button closes it";
  ClickBarButton(SnookerScene::BAR_QUICK_CHAT);
  ASSERT_TRUE(menu.IsVisible());
  Click(400, 300);
  EXPECT_FALSE(menu.IsVisible()) << "a click on the table closes it";
}

// Alone at practice nothing carries a line: each way of chatting says so on
// the table (and in the history) instead of opening a picker or menu whose
// choice would go nowhere; the typed line stays in its box. At a table the
// same buttons open their panels.
TEST_F(ChatWindow, ChatAloneAtPracticeSaysWhyAndOpensNothing) {
  SnookerScene& scene = Game().Scene();
  MatchPanels& panels = Game().Panels();
  ChatPanels& ui = Game().ChatUi();
  const std::string refused = GbkText("练习模式不能聊天");
  const size_t linesBefore = ui.History().LineCount();

  ClickBarButton(SnookerScene::BAR_EMOTION);
  EXPECT_FALSE(panels.Picker().IsVisible());
  ASSERT_TRUE(scene.Notice().Showing());
  EXPECT_EQ(scene.Notice().Text(), refused);
  scene.PaintDirty();
  ExpectScreen(scene.Canvas(), scene.Notice().WindowRect(), "window_chat_refused");

  scene.Notice().Hide();
  ClickBarButton(SnookerScene::BAR_QUICK_CHAT);
  EXPECT_FALSE(ui.QuickChat().IsVisible());
  EXPECT_TRUE(scene.Notice().Showing());

  scene.Notice().Hide();
  scene.ChatBox().SetText(GbkText("你好"));
  ClickBarButton(SnookerScene::BAR_SEND);
  EXPECT_TRUE(scene.Notice().Showing());
  EXPECT_EQ(scene.ChatBox().GetText(), GbkText("你好")) << "the line is kept for when it can go";
  EXPECT_EQ(ui.History().LineCount(), linesBefore + 3) << "each refusal is told in the history too";

  // At a table (the shell knows the own player) the buttons open their panels.
  SitAtTable();
  scene.Notice().Hide();
  ClickBarButton(SnookerScene::BAR_EMOTION);
  EXPECT_TRUE(panels.Picker().IsVisible());
  EXPECT_FALSE(scene.Notice().Showing());
}

TEST_F(ChatWindow, HelpOpensAtTheTableOnlyWhenTheOptionsAskForIt) {
  ChatPanels& ui = Game().ChatUi();
  Game().Scene().Options().showHelpAtStart = 0;
  ui.TableJoined();
  EXPECT_FALSE(ui.Help().IsVisible());
  Game().Scene().Options().showHelpAtStart = 1;
  ui.TableJoined();
  EXPECT_FALSE(ui.Help().IsVisible()) << "only the table's first listing counts";
}

}  // namespace
