// The chat line of the message bar, in the real shell connected to a server
// socket on 127.0.0.1: Return puts the caret in it, typed text goes to the
// server as a chat message when Return (or the send button) asks for it, and
// the box is emptied only when the chat took the line. Also the system line
// that starting practice writes to the message history.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "client/net/ChatRecord.h"
#include "client/net/GameMessageId.h"
#include "client/net/RoomMessages.h"
#include "client/shell/ShellDialog.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"
#include "platform/WindowMessages.h"
#include "tests/shell/LoopbackServer.h"
#include "tests/shell/PumpUntil.h"

namespace {

using Bytes = std::vector<uint8_t>;

class ChatLine : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultClock(&clock); }
  void TearDown() override {
    shell.reset();
    SetDefaultClock(nullptr);
  }

  void Start(const std::string& commandLine) {
    ASSERT_TRUE(os.Open("test"));
    shell = std::make_unique<ShellDialog>(queue, os, commandLine);
    shell->Open();
  }
  void StartConnected() {
    Start("lobby 127.0.0.1 " + std::to_string(server.Port()) + " t3 t4 t5 t6 me 8");
    ASSERT_TRUE(PumpUntil(queue, [&] {
      server.TryAccept();
      server.Poll();
      return !server.Received().empty();
    }));
    // The greeting is all the server has had so far.
    ASSERT_TRUE(PumpUntil(queue, [&] {
      server.Poll();
      return server.Received().size() >= 15;
    }));
    greeting = server.Received().size();
    // The table lists its players, the own one among them, as a server does
    // at once: chat then has someone to reach.
    std::vector<uint8_t> list = {2};
    const std::string record = "me`11`0`100``10`0`0`5`3`1`0`12`0`0`0";
    list.insert(list.end(), record.begin(), record.end());
    server.Write(LoopbackServer::Frame(ROOM_TABLE, list));
    ASSERT_TRUE(PumpUntil(queue, [&] { return shell->Directory().Self() != nullptr; }));
  }
  PlayWindow& Window() { return *shell->GameWindow(); }
  CMyEdit& Box() { return Window().Game().Scene().ChatBox(); }
  void Key(uintptr_t vk) { Window().SendMessage(WM_KEYDOWN, vk, 0); }
  void Type(const std::string& gbk) {
    for (char c : gbk) Window().SendMessage(WM_CHAR, uint8_t(c), 0);
  }
  void Click(int x, int y) {
    Window().SendMessage(WM_MOUSEMOVE, 0, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MakePointParam(x, y));
    Window().SendMessage(WM_LBUTTONUP, 0, MakePointParam(x, y));
  }
  // The chat frame the client sends for a line.
  Bytes ChatFrame(const std::string& gbk) {
    const Bytes body = EncodeChat(shell->GetOwnUserId(), gbk);
    return LoopbackServer::Frame(MSG_CHAT, body);
  }
  Bytes SentAfterGreeting() { return Bytes(server.Received().begin() + long(greeting), server.Received().end()); }

  ManualClock clock;
  MessageBoxRecorder boxes;
  MessageQueue queue;
  OsWindow os{queue};
  LoopbackServer server;
  std::unique_ptr<ShellDialog> shell;
  size_t greeting = 0;
};

TEST_F(ChatLine, ReturnFocusesTheBoxAndSendsTheLineThenEmptiesIt) {
  StartConnected();
  EXPECT_FALSE(Box().HasFocus());
  Key(VK_RETURN);
  ASSERT_TRUE(Box().HasFocus());
  const std::string line = GbkText("你好 hi");
  Type(line);
  EXPECT_EQ(Box().GetText(), line);
  Key(VK_RETURN);  // in the box: asks for the line to be sent
  ASSERT_TRUE(PumpUntil(queue, [&] {
    server.Poll();
    return server.Received().size() > greeting;
  }));
  ASSERT_TRUE(PumpUntil(queue, [&] {
    server.Poll();
    return SentAfterGreeting().size() >= ChatFrame(line).size();
  }));
  EXPECT_EQ(SentAfterGreeting(), ChatFrame(line));
  EXPECT_EQ(Box().GetText(), "");

  // A second line within the second is refused by the chat: it stays in the box.
  Type("again");
  Window().SendMessage(WM_SEND_CHAT_LINE, 0, 0);
  EXPECT_EQ(Box().GetText(), "again");
  // A second later the send button sends it.
  clock.Advance(1000);
  const size_t before = server.Received().size();
  Click(360, 587);
  ASSERT_TRUE(PumpUntil(queue, [&] {
    server.Poll();
    return server.Received().size() >= before + ChatFrame("again").size();
  }));
  EXPECT_EQ(Bytes(server.Received().begin() + long(before), server.Received().end()), ChatFrame("again"));
  EXPECT_EQ(Box().GetText(), "");
}

TEST_F(ChatLine, TheWindowsFocusGoesToTheBoxAndAnEmptyLineSendsNothing) {
  StartConnected();
  Window().SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_TRUE(Box().HasFocus());
  Window().SendMessage(WM_SEND_CHAT_LINE, 0, 0);
  queue.PumpPending();
  server.Poll();
  EXPECT_TRUE(SentAfterGreeting().empty());
}

TEST_F(ChatLine, MessageBarButtonsCallTheirHooks) {
  Start("");
  SnookerScene& scene = Window().Game().Scene();
  std::vector<std::string> clicked;
  scene.onEmotionClicked = [&] { clicked.push_back("emotion"); };
  scene.onQuickChatClicked = [&] { clicked.push_back("quick"); };
  scene.onSettingsClicked = [&] { clicked.push_back("settings"); };
  scene.onHistoryClicked = [&] { clicked.push_back("history"); };
  for (auto b : {SnookerScene::BAR_EMOTION, SnookerScene::BAR_QUICK_CHAT, SnookerScene::BAR_SETTINGS,
                 SnookerScene::BAR_HISTORY}) {
    const RECT r = scene.MessageBarButton(b).WindowRect();
    EXPECT_EQ(r.right - r.left, 40);
    EXPECT_EQ(r.bottom - r.top, 20);
    Click(r.left + 5, r.top + 5);
    queue.PumpPending();
  }
  EXPECT_EQ(clicked, (std::vector<std::string>{"emotion", "quick", "settings", "history"}));
}

TEST_F(ChatLine, StartingPracticeWritesASystemLine) {
  Start("");
  std::vector<HistoryLine> lines;
  Window().Game().Chat().lineSink = [&](const HistoryLine& l) { lines.push_back(l); };
  Window().Game().Scene().StartPractice();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].text.find(GbkText("练习模式")), std::string::npos);
}

}  // namespace
