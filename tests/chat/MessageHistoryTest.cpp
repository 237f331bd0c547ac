// The message history as the player meets it: lines laid out and drawn,
// scrolled, cleared, the referee switch, the buttons' hints and sound, and
// the slide out of the way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChatFixture.h"
#include "ChatScreens.h"
#include "client/panels/EmotionPictures.h"
#include "client/panels/MessageHistory.h"
#include "platform/Gbk.h"

namespace {

// Drives the real history panel through its methods, mouse clicks and timer frames, and checks row
// heights, scroll offsets, hints and position, with two reference pictures for the drawing. The
// scroll offset is 0 at the top and goes negative towards the newest line, down to the visible
// height minus the total height. Most heights are counted in RowStep units, so the checks do not
// depend on the font's exact height. Slides need both the clock advanced and a frame sent, since
// the position is read after each frame. Lines built by the helper leave lineBreaksStartRows
// alone; a test that needs it sets it afterwards.
HistoryLine Line(const char* prefix, uint32_t prefixColour, const char* text, uint32_t textColour,
                 bool picture = false) {
  return HistoryLine{Utf8ToGbk(prefix), prefixColour, Utf8ToGbk(text), textColour, picture};
}

class MessageHistoryTest : public ChatFixture {
 protected:
  void SetUp() override {
    ChatFixture::SetUp();
    // The switch lives outside the panel, which reads and writes it only through these two
    // callbacks, so a test sees a click's effect in refereeOn itself.
    history.refereeLinesOn = [this] { return refereeOn; };
    history.setRefereeLinesOn = [this](bool on) { refereeOn = on; };
    history.hoverSound = [this] { ++hoverSounds; };
    history.findEmotion = [this](const std::string& token) { return emotions.Find(token); };
    history.Create(&host.root, MessageHistory::kHome);
  }
  // Each text is the line's index in this call, starting again at 0, so a test can tell which
  // lines remain. All of them are short enough for a single row.
  void AddShort(int n) {
    for (int i = 0; i < n; ++i) history.AddLine(Line("【系统消息】:", 0x0080FF, std::to_string(i).c_str(), 0x00FFFC));
  }
  // Window coordinates of a point of the panel.
  POINT At(int x, int y) {
    // The rectangle is read at the time of the call, so points must be worked out again after the
    // panel moves.
    const RECT r = history.WindowRect();
    return POINT{r.left + x, r.top + y};
  }

  // Declared before the history so that it is destroyed after it, because the findEmotion callback
  // looks pictures up here.
  EmotionPictures emotions;
  MessageHistory history{host.clock};
  bool refereeOn = true;
  int hoverSounds = 0;
};

TEST_F(MessageHistoryTest, EveryLineKindDrawnScrolledUpOneRow) {
  const HistoryLine lines[] = {
      Line("【系统消息】:", 0x0080FF, "游戏将在 3 秒后自动开始", 0x00FFFC),
      Line("【裁判】:", 0x0080FF, "小明开始击球，目标球为红球", 0x00FFFC),
      Line("【系统警告】:", 0x0080FF, "你已经超时1了，本局游戏最多只允许超时3次!", 0x00FFFF),
      Line("【小红】说:", 0xC8C800, "好球！这一杆打得真漂亮，再来一个 147 吧", 0xFFFFFF),
      Line("【小红】说:", 0xC8C800, "\\smile.bmp\\", 0xFFFFFF, true),
      Line("【老王】", 0xF0F000, "走了", 0xFFFFFF),
      Line("【管理员消息】:", 0x00A000, "服务器将于今晚十二点维护，请提前结束游戏。", 0x3C0AC8),
      Line("【系统教程】:", 0x0000FF, "先瞄准想击打的球，然后按住鼠标左键不松，这时开始蓄力", 0xFFC850),
      Line("【裁判】:", 0x0080FF, "小明认输", 0x0000D0),
  };
  for (const HistoryLine& l : lines) history.AddLine(l);
  ASSERT_TRUE(history.LineIsPicture(4));
  // Adding lines keeps the view at the newest one. The five steps up that follow therefore start
  // from the bottom, and the second picture shows the very first line.
  EXPECT_EQ(history.ScrollOffset(), MessageHistory::kVisibleHeight - history.TotalHeight());
  for (int i = 0; i < 5; ++i) history.ScrollUp();
  PaintAll();
  ExpectScreen(host.root.GetCanvas(), RECT{0, 470, 340, 600}, "history_lines");

  history.ScrollTo(0.0f);
  PaintAll();
  ExpectScreen(host.root.GetCanvas(), RECT{0, 470, 340, 600}, "history_top");
}

TEST_F(MessageHistoryTest, LineBreaksInAnAdministratorsNoticeStartNewRows) {
  // Taken while the history is still empty, so the step is a fixed measure and not derived from a
  // line.
  const int32_t step = history.RowStep();
  const struct {
    const char* text;
    int rows;
  } cases[] = {
      {"欢迎来到斯诺克台球室，\r\n祝您玩得愉快！", 2},  // not one wrapped line with "！" alone below
      {"a\r\nb\nc", 3},
      {"\n\nx", 3},     // blank rows are kept...
      {"abc\r\n", 1},  // ...but a break at the end adds none
      {"a\rb", 1},      // a lone CR is no line break
  };
  // The prefix shares the first row with the text: three pieces split by two breaks give three
  // rows, not four.
  for (const auto& c : cases) {
    HistoryLine notice = Line("【管理员消息】:", 0x00A000, c.text, 0x3C0AC8);
    notice.lineBreaksStartRows = true;
    history.AddLine(notice);
    EXPECT_EQ(history.LineHeight(history.LineCount() - 1), c.rows * step) << c.text;
  }
  // The same bytes in a player's line flow as one text.
  history.AddLine(Line("【甲】说:", 0xC8C800, "a\r\nb\nc", 0xFFFFFF));
  EXPECT_EQ(history.LineHeight(history.LineCount() - 1), step);
}

TEST_F(MessageHistoryTest, LongLinesWrapAndShortOnesTakeOneRow) {
  history.AddLine(Line("【系统消息】:", 0x0080FF, "练习模式", 0x00FFFC));
  std::string longText;
  // At 12 pixels each the text is 720 wide, and the six wide characters of the prefix add 72. The
  // sum, 792, is more than two rows of 304 (608) and fits in three (912).
  for (int i = 0; i < 60; ++i) longText += "球";
  history.AddLine(Line("【系统消息】:", 0x0080FF, longText.c_str(), 0x00FFFC));
  history.AddLine(Line("【甲】说:", 0xC8C800, std::string(300, 'w').c_str(), 0xFFFFFF));
  const int32_t step = history.RowStep();
  EXPECT_EQ(history.LineHeight(0), step);
  // 60 characters of 12 pixels after the prefix need three rows of 304.
  EXPECT_EQ(history.LineHeight(1), 3 * step);
  // Only a lower bound, as the exact count depends on how wide the font draws a w.
  EXPECT_GE(history.LineHeight(2), 4 * step) << "a word longer than a row is broken, not lost";
  EXPECT_EQ(history.TotalHeight(), history.LineHeight(0) + history.LineHeight(1) + history.LineHeight(2));
}

TEST_F(MessageHistoryTest, KeepsTheNewestLinesOnly) {
  AddShort(int(MessageHistory::kMaxLines) + 5);
  ASSERT_EQ(history.LineCount(), MessageHistory::kMaxLines);
  EXPECT_EQ(history.Line(0).text, "5");
  EXPECT_EQ(history.TotalHeight(), int32_t(MessageHistory::kMaxLines) * history.RowStep());
  EXPECT_EQ(history.ScrollOffset(), MessageHistory::kVisibleHeight - history.TotalHeight());
}

TEST_F(MessageHistoryTest, PictureLinesOnlyForOurEmotions) {
  // Every name is added with the picture flag set, and the history clears it unless the token
  // names one of its emotions. An asterisk in place of the dot is accepted; an unknown name, a
  // path or an empty token stays text.
  const char* names[] = {"\\smile.bmp\\", "\\smile*bmp\\", "\\nosuch.bmp\\", "\\..\\..\\image\\theme\\gou.bmp\\",
                         "\\\\", "\\/etc/passwd\\"};
  const bool picture[] = {true, true, false, false, false, false};
  for (const char* n : names) history.AddLine(Line("【甲】说:", 0xC8C800, n, 0xFFFFFF, true));
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(history.LineIsPicture(i), picture[i]) << names[i];
    EXPECT_EQ(history.Line(i).isPicture, picture[i]) << names[i];
    EXPECT_EQ(history.Line(i).text, names[i]) << "shown as its text, backslashes included";
  }
}

TEST_F(MessageHistoryTest, ScrollingStaysWithinTheLines) {
  AddShort(3);  // three rows, less than the 64 pixels shown: nothing to scroll
  EXPECT_FALSE(history.UpButton().IsEnabled());
  EXPECT_FALSE(history.DownButton().IsEnabled());
  history.ScrollUp();
  history.ScrollTo(0.5f);
  EXPECT_EQ(history.ScrollOffset(), 0);

  AddShort(7);
  const int32_t bottom = MessageHistory::kVisibleHeight - history.TotalHeight();
  // The middle position is rounded towards the top to a whole row. If the step were 15, bottom
  // would be 64 - 150 = -86 and half 43; 43 % 15 is 13, so the offset would be -30.
  const int32_t step = history.RowStep(), half = -bottom / 2;
  EXPECT_TRUE(history.UpButton().IsEnabled());
  EXPECT_EQ(history.ScrollOffset(), bottom);
  history.ScrollDown();
  // Already at the end, so one more step down changes nothing.
  EXPECT_EQ(history.ScrollOffset(), bottom);
  for (int i = 0; i < 20; ++i) history.ScrollUp();
  EXPECT_EQ(history.ScrollOffset(), 0);
  const struct {
    float fraction;
    int32_t offset;
  } cases[] = {{0.0f, 0}, {0.5f, -(half - half % step)}, {1.0f, bottom}, {-3.0f, 0}, {7.0f, bottom}};
  // Fractions outside 0 to 1 are clamped: -3 lands at the top and 7 at the bottom.
  for (const auto& c : cases) {
    history.ScrollTo(c.fraction);
    EXPECT_EQ(history.ScrollOffset(), c.offset) << c.fraction;
  }
}

TEST_F(MessageHistoryTest, ButtonsScrollClearSwitchAndClose) {
  AddShort(10);
  const int32_t bottom = history.ScrollOffset();
  const POINT up = At(315, 22), down = At(315, 75), clear = At(279, 8), referee = At(297, 8), close = At(314, 8);
  Click(up.x, up.y);
  // Scrolling up adds a row step because the offset is negative below the top.
  EXPECT_EQ(history.ScrollOffset(), bottom + history.RowStep());
  Click(down.x, down.y);
  EXPECT_EQ(history.ScrollOffset(), bottom);

  Click(referee.x, referee.y);
  EXPECT_FALSE(refereeOn);
  // The hint names what the next click would do, not the present state: once referee lines are off
  // it offers to allow them.
  EXPECT_EQ(history.Hint(), GbkText("允许显示裁判消息"));
  Click(referee.x, referee.y);
  EXPECT_TRUE(refereeOn);
  EXPECT_EQ(history.Hint(), GbkText("不允许显示裁判消息"));

  Click(clear.x, clear.y);
  EXPECT_EQ(history.LineCount(), 0u);
  EXPECT_EQ(history.TotalHeight(), 0);
  // With nothing left to clear the button is disabled, and its hint goes although the mouse still
  // rests on it.
  EXPECT_FALSE(history.ClearButton().IsEnabled());
  EXPECT_EQ(history.Hint(), "");

  Click(close.x, close.y);
  EXPECT_FALSE(history.IsVisible());
}

TEST_F(MessageHistoryTest, HoverGivesHintAndSound) {
  // One line is needed because the clear button is disabled on an empty history and would show no
  // hint.
  AddShort(1);
  const POINT clear = At(279, 8), referee = At(297, 8), elsewhere = At(100, 40);
  host.Mouse(WM_MOUSEMOVE, clear.x, clear.y);
  EXPECT_EQ(history.Hint(), GbkText("清空信息"));
  host.Mouse(WM_MOUSEMOVE, referee.x, referee.y);
  EXPECT_EQ(history.Hint(), GbkText("不允许显示裁判消息"));
  host.Mouse(WM_MOUSEMOVE, elsewhere.x, elsewhere.y);
  EXPECT_EQ(history.Hint(), "");
  // One sound for each button entered; moving off onto the panel makes none.
  EXPECT_EQ(hoverSounds, 2);
}

TEST_F(MessageHistoryTest, SlidesAtHalfAPixelAMillisecondAndEndsOnTarget) {
  history.MoveTo(POINT{200, 300});
  history.SlideTo(POINT{54, 490});  // 190 pixels down is the longer way: 380 ms
  const struct {
    uint32_t advance;
    // Advances add up to 0, 100, 116 and 380 ms. After 100 ms 50 of the 190 pixels are done, so x
    // is 200 - 146 * 50 / 190 = 161.58, cut to 161, and y is 350.
    POINT at;
  } steps[] = {{0, {200, 300}}, {100, {161, 350}}, {16, {155, 358}}, {264, {54, 490}}};
  for (const auto& s : steps) {
    host.clock.Advance(s.advance);
    Frame();
    EXPECT_EQ(history.GetRect()->left, s.at.x) << "after " << s.advance;
    EXPECT_EQ(history.GetRect()->top, s.at.y) << "after " << s.advance;
  }
  EXPECT_TRUE(history.Sliding()) << "ends only once 0.5 x elapsed passes the distance";
  // At 380 ms the distance covered is exactly 190, which does not yet pass it; 381 ms gives 190.5
  // and the slide ends.
  host.clock.Advance(1);
  Frame();
  EXPECT_FALSE(history.Sliding());
  EXPECT_EQ(history.GetRect()->left, 54);
  EXPECT_EQ(history.GetRect()->top, 490);
  host.Pump();
  // The parent is told once, with the panel's own address as wParam, and the list is read only
  // after the queue has been pumped.
  EXPECT_EQ(backdrop.finished, std::vector<uintptr_t>{uintptr_t(&history)});
}

TEST_F(MessageHistoryTest, KeepsOffTheButtonsAndTheTable) {
  const struct {
    POINT at;
    bool offButtons;  // KeepOffButtons slides it home
    bool offTable;    // KeepOffTable slides it to (54, 490)
  } cases[] = {
      {{2, 490}, false, true},     // home: over the bottom left corner
      {{54, 490}, true, true},     // over the start button; a slide of no distance
      {{300, 440}, true, true},    // over the start button and the table
      {{400, 500}, true, true},    // over the practice button, a corner on the table
      {{300, 200}, false, true},   // in the middle of the table
      {{560, 515}, false, false},  // right of both buttons, below the table
      {{250, 520}, true, false},   // over the start button, below the table
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.x) + "," + std::to_string(c.at.y));
    history.MoveTo(c.at);
    history.KeepOffButtons();
    EXPECT_EQ(history.Sliding(), c.offButtons);
    if (c.offButtons) {
      // Long enough for every slide in the table: the longest, from (400, 500) to x 2, covers 398
      // pixels in 796 ms.
      host.clock.Advance(2000);
      Frame();
      EXPECT_EQ(history.GetRect()->left, 2);
      EXPECT_EQ(history.GetRect()->top, 490);
    }
    // The first check may have slid the panel home, so it is put back before the second rule is
    // tried.
    history.MoveTo(c.at);
    history.KeepOffTable();
    EXPECT_EQ(history.Sliding(), c.offTable);
    host.clock.Advance(2000);
    Frame();
    // Each round must end at rest, or a slide still running would make the next case's Sliding
    // check meaningless.
    EXPECT_FALSE(history.Sliding());
  }
  history.SetVisible(0);
  // The same spot in the middle of the table made a visible panel slide in the cases above.
  history.MoveTo(POINT{300, 200});
  history.KeepOffTable();
  EXPECT_FALSE(history.Sliding()) << "nothing happens while hidden";
}

}  // namespace
