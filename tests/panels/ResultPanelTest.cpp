// The end-of-game result panel: its two looks (won; lost by escaping) drawn
// with the picture pack and compared exactly, the fades, the buttons, and
// the result block read from bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "PanelHost.h"
#include "client/replay/ResultPanel.h"
#include "platform/Gbk.h"

namespace {

constexpr RECT kPanelAt{143, 145, 143, 145};

ResultBlock SampleBlock() {
  ResultBlock b;
  b.winnerSeat = 0;
  b.otherSeat = 1;
  b.endKind = ResultBlock::END_WIN;
  b.totalScore[0] = 1286;
  b.totalScore[1] = -35;
  b.gameScore[0] = 73;
  b.gameScore[1] = 41;
  b.name[0] = Utf8ToGbk("台球小王子");
  b.name[1] = Utf8ToGbk("一杆清台的长名字选手阿强");
  b.localSeat = 0;
  b.faceId[0] = 12;
  b.faceId[1] = 1407;  // face 407
  return b;
}

RECT Around(const ResultPanel& p) {
  const RECT* r = const_cast<ResultPanel&>(p).GetRect();
  return RECT{r->left - 8, r->top - 8, r->right + 8, r->bottom + 8};
}

TEST(ResultPanel, WonGameMatchesTheReference) {
  PanelHost host;
  ResultPanel panel;
  panel.Create(&host.root, kPanelAt);
  ASSERT_EQ(panel.GetRect()->right - panel.GetRect()->left, 514) << "sized by result_bk.png";
  EXPECT_FALSE(panel.IsVisible());
  panel.Fill(SampleBlock());
  panel.FadeIn();
  for (int i = 0; i < 26; ++i) host.Frame();
  EXPECT_FALSE(panel.Fading());
  host.ExpectScreen("result_won", Around(panel));
}

TEST(ResultPanel, LossByEscapeShowsTheLocalPlayerOnTheLeftWithTheEscapeBadge) {
  PanelHost host;
  ResultPanel panel;
  panel.Create(&host.root, kPanelAt);
  ResultBlock b = SampleBlock();
  b.localSeat = 1;  // the escaper is the local player: drawn on the left
  b.endKind = ResultBlock::END_ESCAPE;
  panel.Fill(b);
  panel.FadeIn();
  for (int i = 0; i < 26; ++i) host.Frame();
  host.ExpectScreen("result_escaped", Around(panel));
}

TEST(ResultPanel, TheFramesScoreAndWhyItEndedStandUnderVs) {
  PanelHost host;
  ResultPanel panel;
  panel.Create(&host.root, kPanelAt);
  ResultBlock b = SampleBlock();
  b.endKind = ResultBlock::END_GIVE_UP;
  b.hasFrameScore = true;
  b.frameScore[0] = 12;
  b.frameScore[1] = 87;
  b.reason = GbkText("台球小王子认输");
  panel.Fill(b);
  panel.FadeIn();
  for (int i = 0; i < 26; ++i) host.Frame();
  host.ExpectScreen("result_frame_score", Around(panel));
}

// The win and loss figures stand inside the panel beside their badges, in
// its own gold and steel; none is drawn until the panel has faded in.
TEST(ResultPanel, TheFiguresStandInsideThePanelBesideTheBadges) {
  PanelHost host;
  ResultPanel panel;
  panel.Create(&host.root, kPanelAt);
  XAlphaBitmap win, loss;
  ASSERT_TRUE(win.LoadPngFile(GbkText("movie\\Emotions\\win\\01.png")));
  ASSERT_TRUE(loss.LoadPngFile(GbkText("movie\\Emotions\\loss\\01.png")));
  int asked = 0;
  panel.figure = [&](bool left) {
    ++asked;
    return (left ? win : loss).GetSurface();
  };
  panel.Fill(SampleBlock());
  panel.FadeIn();
  host.Frame();
  host.Paint();
  EXPECT_EQ(asked, 0) << "fading in";
  for (int i = 0; i < 26; ++i) host.Frame();
  host.Paint();
  EXPECT_GT(asked, 0);
  const int width = panel.GetRect()->right - panel.GetRect()->left;
  EXPECT_GE(ResultPanel::kLeftFigureAt.x, 0);
  EXPECT_LE(ResultPanel::kLeftFigureAt.x + ResultPanel::kFigureSize, width / 2);
  host.ExpectScreen("result_figures", Around(panel));
}

TEST(ResultPanel, FadeInTakesTwentySixTicksAndFadeOutReplacesItFromFullOpacity) {
  PanelHost host;
  ResultPanel panel;
  panel.Create(&host.root, kPanelAt);
  panel.Fill(SampleBlock());

  panel.FadeIn();
  EXPECT_TRUE(panel.IsVisible());
  EXPECT_EQ(panel.Alpha(), 0);
  host.Frame();
  EXPECT_EQ(panel.Alpha(), 10);
  panel.FadeIn();  // a running fade-in goes on
  EXPECT_EQ(panel.Alpha(), 10);

  panel.FadeOut();
  EXPECT_EQ(panel.Alpha(), 255);
  EXPECT_FALSE(panel.FadingIn());
  for (int i = 0; i < 25; ++i) host.Frame();
  EXPECT_TRUE(panel.IsVisible());
  EXPECT_EQ(panel.Alpha(), 5);
  host.Frame();
  EXPECT_FALSE(panel.IsVisible());
  EXPECT_FALSE(panel.Fading());

  panel.FadeOut();  // hidden: nothing to fade
  EXPECT_FALSE(panel.Fading());

  panel.FadeIn();
  for (int i = 0; i < 25; ++i) host.Frame();
  EXPECT_EQ(panel.Alpha(), 250);
  EXPECT_TRUE(panel.Fading());
  host.Frame();
  EXPECT_EQ(panel.Alpha(), 255);
  EXPECT_FALSE(panel.Fading());
}

TEST(ResultPanel, ButtonsReportContinueAndExit) {
  PanelHost host;
  ResultPanel panel;
  panel.Create(&host.root, kPanelAt);
  panel.Fill(SampleBlock());
  panel.FadeIn();
  int continued = 0, exited = 0;
  panel.onContinue = [&] { ++continued; };
  panel.onExit = [&] { ++exited; };
  const RECT c = panel.ContinueButton().WindowRect(), e = panel.ExitButton().WindowRect();
  ASSERT_GT(c.right - c.left, 0);
  host.Click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  EXPECT_EQ(continued, 1);
  host.Click((e.left + e.right) / 2, (e.top + e.bottom) / 2);
  EXPECT_EQ(exited, 1);
  EXPECT_EQ(continued, 1);
}

TEST(ResultBlock, ReadsTheBytesAndRefusesAShortBlock) {
  ResultBlock b = SampleBlock();
  b.endKind = ResultBlock::END_GIVE_UP;
  uint8_t bytes[ResultBlock::kSize];
  EncodeResultBlock(b, bytes);
  EXPECT_EQ(bytes[2], 2);
  int32_t local = 0;
  std::memcpy(&local, bytes + 276, 4);
  EXPECT_EQ(local, 0);

  ResultBlock back;
  ASSERT_TRUE(DecodeResultBlock(bytes, sizeof bytes, &back));
  EXPECT_EQ(back.name[1], b.name[1]);
  EXPECT_EQ(back.totalScore[1], -35);
  EXPECT_EQ(back.faceId[1], 1407);
  EXPECT_FALSE(DecodeResultBlock(bytes, ResultBlock::kSize - 1, &back));

  // A name without its terminator is cut at 127 bytes, never inside a
  // two-byte character; a local seat that is no seat shows seat 0 on the left.
  std::memset(bytes + 20, 'a', 1);
  std::memset(bytes + 21, 0xB0, 127);  // lead bytes of two-byte characters
  const int32_t badSeat = 7;
  std::memcpy(bytes + 276, &badSeat, 4);
  ASSERT_TRUE(DecodeResultBlock(bytes, sizeof bytes, &back));
  EXPECT_EQ(back.name[0].size(), 127u);
  EXPECT_EQ(back.LeftSeat(), 0);
  EXPECT_EQ(back.RightSeat(), 1);
}

}  // namespace
