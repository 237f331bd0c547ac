// The speech bubbles, the quick-chat menu and the help panel, driven with
// the mouse and the manual clock and compared with their reference pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatFixture.h"
#include "ChatScreens.h"
#include "client/panels/HelpPanel.h"
#include "client/panels/HelpTexts.h"
#include "client/panels/QuickChatMenu.h"
#include "client/panels/SpeechBubble.h"
#include "platform/Gbk.h"

namespace {

class BubbleTest : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    left.Create(&host.root, SpeechBubble::kLeftRect);
    right.Create(&host.root, SpeechBubble::kRightRect);
  }
  SpeechBubble left{SpeechBubble::kLeftTimer};
  SpeechBubble right{SpeechBubble::kRightTimer};
};

TEST_F(BubbleTest, BothBubblesDrawn) {
  EXPECT_FALSE(left.IsVisible());
  left.Show(GbkText("好球！这一杆打得真漂亮\\smile.bmp\\"));
  right.Show(Utf8ToGbk("用不用再来一盘？输了要给台费哦！I will clear the table \\cool.bmp\\ 看我一杆清台！"));
  EXPECT_TRUE(left.IsVisible());
  PaintAll();
  ExpectScreen(host.root.GetCanvas(), RECT{0, 56, 800, 190}, "bubbles");
}

TEST_F(BubbleTest, FadesAfterFourSecondsAndNewTextRestartsTheTimer) {
  left.Show("a");
  host.clock.Advance(3000);
  host.Pump();
  left.Show("b");
  host.clock.Advance(3999);
  host.Pump();
  EXPECT_TRUE(left.IsVisible()) << "the second text has its own 4000 ms";
  EXPECT_EQ(left.Opacity(), 255);
  host.clock.Advance(1);
  host.Pump();
  EXPECT_TRUE(left.IsVisible());
  EXPECT_LT(left.Opacity(), 255) << "fading";
  for (uint32_t t = 0; t < SpeechBubble::kFadeMs; t += SpeechBubble::kFadeStepMs) {
    host.clock.Advance(SpeechBubble::kFadeStepMs);
    host.Pump();
  }
  EXPECT_FALSE(left.IsVisible());
  // One shot: shown again later, it is whole again and lasts its full time.
  left.Show("c");
  EXPECT_EQ(left.Opacity(), 255);
  host.clock.Advance(3999);
  host.Pump();
  EXPECT_TRUE(left.IsVisible());
}

// A bubble is as wide as its words (up to its room) and stands on the top
// rail, above the balls and clear of the pockets: the own on the left from
// x 56, the other's on the right up to x 744.
TEST_F(BubbleTest, SizedToItsTextOnTheRail) {
  left.Show(GbkText("好"));
  right.Show(GbkText("\\smile.bmp\\"));
  const RECT l = left.WindowRect(), r = right.WindowRect();
  EXPECT_EQ(l.left, 56);
  EXPECT_LT(l.right - l.left, 40);
  EXPECT_EQ(r.right, 744);
  EXPECT_LT(r.right - r.left, 40);
  for (const RECT& b : {l, r}) {
    EXPECT_GE(b.top, 80);
    EXPECT_LE(b.bottom, 105) << "the balls' area starts at y 105";
  }
  left.Show(std::string(600, 'x'));
  EXPECT_LE(left.WindowRect().right, SpeechBubble::kLeftRect.right) << "long lines are cut, not widened";
  EXPECT_EQ(left.Shown().substr(left.Shown().size() - 3), "...");
  EXPECT_EQ(left.Text().size(), 600u) << "the text itself is kept";
  PaintAll();
  ExpectScreen(host.root.GetCanvas(), RECT{0, 76, 800, 110}, "bubbles_small");
}

class QuickChatTest : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    menu.Create(&host.root, QuickChatMenu::kRect);
    menu.send = [this](const std::string& p) { sent.push_back(p); };
    menu.toggleButton = RECT{470, 560, 510, 580};
  }
  POINT Row(int row) { return POINT{QuickChatMenu::kRect.left + 40, QuickChatMenu::kRect.top + 20 + row * 20 + 10}; }
  QuickChatMenu menu;
  std::vector<std::string> sent;
};

TEST_F(QuickChatTest, MenuWithARowHighlighted) {
  menu.Toggle();
  const POINT p = Row(3);
  host.Mouse(WM_MOUSEMOVE, p.x, p.y);
  EXPECT_EQ(menu.Highlighted(), 3);
  PaintAll();
  ExpectScreen(host.root.GetCanvas(), QuickChatMenu::kRect, "quick_chat");
}

TEST_F(QuickChatTest, RowsAndTheirPhrases) {
  EXPECT_EQ(QuickChatMenu::RowAt(10, 19), -1) << "the title";
  EXPECT_EQ(QuickChatMenu::RowAt(10, 20), 0);
  EXPECT_EQ(QuickChatMenu::RowAt(10, 39), 0);
  EXPECT_EQ(QuickChatMenu::RowAt(10, 40), 1);
  EXPECT_EQ(QuickChatMenu::RowAt(10, 20 + 14 * 20 - 1), 13);
  EXPECT_EQ(QuickChatMenu::RowAt(10, 20 + 14 * 20), -1) << "below the last row";
  EXPECT_EQ(QuickChatMenu::Phrase(0), GbkText("好厉害。"));
  EXPECT_EQ(QuickChatMenu::Phrase(13), GbkText("GG真厉害！"));
  EXPECT_EQ(QuickChatMenu::Phrase(14), "");
}

TEST_F(QuickChatTest, ClickSendsAndCloses) {
  menu.Toggle();
  const POINT p = Row(8);
  Click(p.x, p.y);
  EXPECT_EQ(sent, std::vector<std::string>{GbkText("看我一杆清台！")});
  EXPECT_FALSE(menu.IsVisible());
  // A click on the title sends nothing and keeps it open.
  menu.Toggle();
  Click(QuickChatMenu::kRect.left + 40, QuickChatMenu::kRect.top + 8);
  EXPECT_TRUE(menu.IsVisible());
  EXPECT_EQ(sent.size(), 1u);
}

TEST_F(QuickChatTest, ClosesWhenTheFocusGoesOrItsButtonIsPressed) {
  menu.Toggle();
  Click(700, 300);  // the table
  EXPECT_FALSE(menu.IsVisible());

  menu.Toggle();
  ASSERT_TRUE(menu.IsVisible());
  // The opening button: the press takes the focus and closes the menu; the
  // button's click that follows leaves it closed.
  Click(480, 570);
  menu.Toggle();
  EXPECT_FALSE(menu.IsVisible());
  menu.Toggle();
  EXPECT_TRUE(menu.IsVisible());
  menu.Toggle();
  EXPECT_FALSE(menu.IsVisible());
  EXPECT_TRUE(sent.empty());
}

class HelpTest : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    help.showAtStart = [this] { return showAtStart; };
    help.setShowAtStart = [this](bool on) { showAtStart = on; };
    help.Create(&host.root, RECT{0, 0, 10, 10});
    help.SetVisible(0);
  }
  POINT At(int x, int y) {
    const RECT r = help.WindowRect();
    return POINT{r.left + x, r.top + y};
  }
  HelpPanel help;
  bool showAtStart = true;
};

TEST_F(HelpTest, OpensCentredWithTheFirstAnswerAndSelectsOnClick) {
  help.Toggle();
  ASSERT_TRUE(help.IsVisible());
  const RECT r = *help.GetRect();
  EXPECT_EQ(r.left, (800 - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (600 - (r.bottom - r.top)) / 2);
  EXPECT_EQ(help.Selected(), 0);

  const RECT q11 = help.QuestionRect(11);
  const POINT p = At(q11.left + 2, q11.top + 2);
  Click(p.x, p.y);
  EXPECT_EQ(help.Selected(), 11);
  Click(p.x, p.y);  // already selected: unchanged
  EXPECT_EQ(help.Selected(), 11);
  const POINT outside = At(120, 20);
  Click(outside.x, outside.y);
  EXPECT_EQ(help.Selected(), 11) << "a click beside the questions keeps the selection";
  const POINT hover = At(help.QuestionRect(2).left + 2, help.QuestionRect(2).top + 2);
  host.Mouse(WM_MOUSEMOVE, hover.x, hover.y);
  EXPECT_EQ(help.Hovered(), 2);
  PaintAll();
  ExpectScreen(host.root.GetCanvas(), *help.GetRect(), "help_panel");
}

TEST_F(HelpTest, CheckBoxFlipsTheSettingAndCloseHides) {
  help.Toggle();
  const POINT box = At(HelpPanel::kCheckBox.left + 3, HelpPanel::kCheckBox.top + 3);
  Click(box.x, box.y);
  EXPECT_FALSE(showAtStart);
  Click(box.x, box.y);
  EXPECT_TRUE(showAtStart);
  const POINT close = At(HelpPanel::kCloseAt.x + 10, HelpPanel::kCloseAt.y + 8);
  Click(close.x, close.y);
  EXPECT_FALSE(help.IsVisible());
}

TEST(HelpTexts, FourteenQuestionsEachWithAnAnswer) {
  for (int i = 0; i < kHelpQuestionCount; ++i) {
    EXPECT_EQ(std::string(HelpQuestion(i)).substr(0, std::to_string(i + 1).size() + 1), std::to_string(i + 1) + ",");
    EXPECT_GT(std::string(HelpAnswer(i)).size(), 40u) << i;
  }
  EXPECT_STREQ(HelpQuestion(14), "");
  for (int i = 0; i < kHelpQuestionCount; ++i) {
    // Runs of spaces that once laid out lines by hand become gaps when the
    // panel wraps the text; numbers are whole.
    EXPECT_EQ(std::string(HelpAnswer(i)).find(std::string(5, ' ')), std::string::npos) << i;
    EXPECT_EQ(std::string(HelpAnswer(i)).find("1 5"), std::string::npos) << i;
  }
}

}  // namespace
