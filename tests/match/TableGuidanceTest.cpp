// What the table tells and asks a player around the play itself: the help
// that opens once when a table is first joined and makes way for play, the
// question before the frame is given up, the notices on the table (a cue
// ball placed outside the D, the time-out warnings, the last seconds of the
// own turn) that never cover the cue ball.
#include <gtest/gtest.h>

#include <array>
#include <mutex>

#include "client/net/GameMessages.h"
#include "client/table/BallTable.h"
#include "tests/match/MatchFixture.h"

namespace {

using namespace match_test;
using Lines = std::vector<std::string>;

class TableGuidance : public MatchFixture {
 protected:
  // Seated, on the own turn, 40 behind with 39 on the table: giving up is allowed.
  void StartLosingTurn() {
    JoinTable();
    TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
    s.scores[0] = 10;
    s.scores[1] = 50;
    s.pointsRemaining = 39;
    StartMatch(s);
  }
  // The cue ball's window rectangle (radius 8 plus a margin) and whether the
  // notice overlaps it.
  bool NoticeCoversCueBall() {
    TablePoint c;
    {
      std::lock_guard lock(Scene().View().Mutex());
      c = Scene().View().Table().GetCueBallPos();
    }
    const RECT n = Scene().Notice().WindowRect();
    const RECT b{28 + c.x - 10, 105 + c.y - 10, 28 + c.x + 10, 105 + c.y + 10};
    return n.left < b.right && b.left < n.right && n.top < b.bottom && b.top < n.bottom;
  }
  // The notice's text (UTF-8), empty when none shows.
  std::string Notice() {
    Scene().OnFrame();
    return Scene().Notice().Showing() ? GbkToUtf8(Scene().Notice().Text()) : "";
  }
  // The confirmation box answers by itself: its OK (true) or Cancel button
  // is clicked as soon as it is up.
  void AnswerConfirm(bool ok) {
    Scene().Confirm().onShown = [this, ok] {
      ++asked;
      const int x = ConfirmBox::kRect.left + (ok ? 70 : 170), y = ConfirmBox::kRect.top + 85;
      for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        Window().PostMessage(m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
    };
  }
  static bool Sends(const std::vector<SentFrame>& frames, uint8_t id) {
    for (const SentFrame& f : frames)
      if (f.id == id) return true;
    return false;
  }
  int asked = 0;
};

TEST_F(TableGuidance, HelpOpensOnceWhenTheTableIsFirstJoinedAndMakesWayForPlay) {
  Connect();
  Scene().Options().showHelpAtStart = 1;
  HelpPanel& help = Game().ChatUi().Help();
  const Bytes list = Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1));
  Deliver(list);
  EXPECT_TRUE(help.IsVisible()) << "the first join opens it";
  // The own turn's clock starts: the help that opened by itself goes.
  StartMatch(MakeSnapshot(PHASE_AIMING, 0));
  EXPECT_FALSE(help.IsVisible());
  // The frame ends: the result, then the server lists the table again.
  DeliverSnapshot(WonSnapshot(0, 1));
  Advance(1000, 100);
  ASSERT_TRUE(Game().ResultShown());
  Deliver(LoopbackServer::Frame(MSG_MATCH_END, {}));
  Deliver(list);
  EXPECT_FALSE(help.IsVisible()) << "never again at this table, never over the result";
  Advance(2000, 100);
  Deliver(list);
  EXPECT_FALSE(help.IsVisible());
  // Opened by the player, it stays while a clock runs.
  Game().ChatUi().ToggleHelp();
  StartMatch(MakeSnapshot(PHASE_AIMING, 0));
  EXPECT_TRUE(help.IsVisible());
}

TEST_F(TableGuidance, AFirstListingDuringAFrameOpensNoHelp) {
  Connect();
  Scene().Options().showHelpAtStart = 1;
  Deliver(LoopbackServer::Frame(MSG_MATCH_START, {}));
  Deliver(Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1)));
  EXPECT_FALSE(Game().ChatUi().Help().IsVisible());
}

TEST_F(TableGuidance, GivingUpTheFrameAsksFirst) {
  StartLosingTurn();
  ASSERT_TRUE(Shown(ActionButtons::GIVE_UP));
  AnswerConfirm(false);
  ClickButton(ActionButtons::GIVE_UP);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Sends(Sent(), MSG_GIVE_UP)) << "Cancel plays on";
  EXPECT_TRUE(Shown(ActionButtons::GIVE_UP)) << "and offers it again";
  EXPECT_TRUE(Game().ClockShown());
  AnswerConfirm(true);
  ClickButton(ActionButtons::GIVE_UP);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(Sends(Sent(), MSG_GIVE_UP));
  EXPECT_FALSE(Shown(ActionButtons::GIVE_UP));
}

TEST_F(TableGuidance, GivingUpIsNotSentWhenTheTurnEndedWhileAsking) {
  StartLosingTurn();
  // The other player's turn arrives while the question is up.
  const Bytes next = LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, EncodeTableSnapshot(MakeSnapshot(PHASE_AIMING, 1)));
  Scene().Confirm().onShown = [this, &next] {
    ++asked;
    server.Write(next);
    ASSERT_TRUE(PumpUntil(queue, [&] { return Game().Match().striker == 1; }));
    const int x = ConfirmBox::kRect.left + 70, y = ConfirmBox::kRect.top + 85;
    for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
      Window().PostMessage(m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
  };
  ClickButton(ActionButtons::GIVE_UP);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(Sends(Sent(), MSG_GIVE_UP));
}

TEST_F(TableGuidance, ACueBallOutsideTheDIsRefusedWithANoticeBesideIt) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_BALL_IN_HAND, 0));
  for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) Mouse(m, 28 + 400, 105 + 100);
  EXPECT_EQ(Game().Match().phase, PHASE_BALL_IN_HAND);
  EXPECT_EQ(Notice(), "请将母球放在D区内");
  EXPECT_FALSE(NoticeCoversCueBall());
  // Low on the table the notice moves to the top half.
  for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) Mouse(m, 28 + 400, 105 + 360);
  EXPECT_EQ(Notice(), "请将母球放在D区内");
  EXPECT_FALSE(NoticeCoversCueBall());
  Advance(TableNotice::kShortMs + 100);
  EXPECT_EQ(Notice(), "");
}

TEST_F(TableGuidance, PracticeTellsTheBreakAndThePointsLeft) {
  JoinTable();
  ClickButton(ActionButtons::PRACTICE);
  ASSERT_TRUE(Scene().Practising());
  for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) Mouse(m, 28 + 130, 105 + 225);
  ASSERT_EQ(Scene().Phase(), 4);
  // A red on the line from the cue ball into the top-left pocket.
  {
    std::lock_guard lock(Scene().View().Mutex());
    BallTable& t = Scene().View().Table();
    std::array<BallPlacement, table::kBallCount> p{};
    t.GetPlacements(p.data(), p.size());
    p[table::kFirstRed] = BallPlacement{26, 45, 1};
    t.SetPlacements(p.data(), p.size());
  }
  Scene().Panel().SetPower(60);
  for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}) Mouse(m, 28 + 26, 105 + 45);
  for (int i = 0; i < 400 && !Scene().View().Simulation().IsRunning(); ++i) Advance(16, 16);
  ASSERT_TRUE(Scene().View().Simulation().IsRunning());
  for (int i = 0; i < 4000000 && Scene().View().Simulation().IsRunning(); ++i) Scene().View().Simulation().OnStepMessage();
  queue.PumpPending();
  EXPECT_EQ(Scene().Break(), 1);
  int left = 0;
  {
    std::lock_guard lock(Scene().View().Mutex());
    left = Scene().View().Table().PointsRemaining();
  }
  EXPECT_EQ(Notice(), "单杆 1 分  台面剩余 " + std::to_string(left) + " 分");
  EXPECT_FALSE(NoticeCoversCueBall());
}

TEST_F(TableGuidance, TimeOutWarningsShowOnTheTableWithTheirCount) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  TakeLines();
  Deliver(LoopbackServer::Frame(MSG_TIMEOUT, EncodeTimeoutNotice(TimeoutNotice{1, 3})));
  EXPECT_EQ(TakeLines(), (Lines{"【系统警告】:你已经超时1次了，本局游戏最多只允许超时3次!"}));
  EXPECT_EQ(Notice(), "你已经超时1次了，本局游戏最多只允许超时3次!");
  EXPECT_EQ(Scene().Notice().Colour(), TableNotice::kWarning);
  EXPECT_FALSE(NoticeCoversCueBall());
}

TEST_F(TableGuidance, TheOwnTurnsLastSecondsAreCountedOnTheTable) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 0));
  Advance(19000, 500);
  EXPECT_EQ(Notice(), "");
  Advance(1000, 500);
  EXPECT_EQ(Notice(), "还剩10秒");
  EXPECT_EQ(Scene().Notice().Colour(), TableNotice::kWarning);
  Advance(5000, 500);
  EXPECT_EQ(Notice(), "还剩5秒");
  EXPECT_EQ(Scene().Notice().Colour(), TableNotice::kUrgent);
  EXPECT_FALSE(NoticeCoversCueBall());
  Advance(1000, 500);
  EXPECT_EQ(Notice(), "还剩4秒");
  // The shot is played: the count goes with the clock.
  Mouse(WM_MOUSEMOVE, 28 + 500, 105 + 300);
  Mouse(WM_LBUTTONDOWN, 28 + 500, 105 + 300);
  Mouse(WM_LBUTTONUP, 28 + 500, 105 + 300);
  ASSERT_EQ(Game().Match().phase, PHASE_BALLS_MOVING);
  EXPECT_EQ(Notice(), "");
}

TEST_F(TableGuidance, TheOtherPlayersClockIsNotCountedOnTheTable) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  Advance(27000, 500);
  EXPECT_EQ(Notice(), "");
}

TEST_F(TableGuidance, TheResultTellsTheFramesScoreAndWhyItWasLost) {
  struct Case {
    const char* name;
    uint8_t endKind;
    int8_t timeouts;  // own, with 3 allowed; 0 none told
    const char* reason;
  };
  for (const Case& c : {Case{"time-outs", END_WIN, 4, "me超时次数过多"}, Case{"gave up", END_GIVE_UP, 0, "me认输"},
                        Case{"escaped", END_ESCAPE, 0, "me逃跑"}, Case{"beaten", END_WIN, 2, ""}}) {
    SCOPED_TRACE(c.name);
    if (!shell) JoinTable();
    StartMatch(MakeSnapshot(PHASE_AIMING, 1));
    if (c.timeouts) Deliver(LoopbackServer::Frame(MSG_TIMEOUT, EncodeTimeoutNotice(TimeoutNotice{c.timeouts, 3})));
    TableSnapshot over = MakeSnapshot(PHASE_GAME_OVER, 1);
    over.scores[0] = 40;
    over.scores[1] = 75;
    over.result.winner = 1;
    over.result.other = 0;
    over.result.endKind = c.endKind;
    DeliverSnapshot(over);
    Advance(2000, 100);
    ASSERT_TRUE(Game().ResultShown());
    const ResultBlock& b = Game().Panels().Result().Block();
    EXPECT_TRUE(b.hasFrameScore);
    EXPECT_EQ(b.frameScore[0], 40);
    EXPECT_EQ(b.frameScore[1], 75);
    EXPECT_EQ(GbkToUtf8(b.reason), c.reason);
    Deliver(LoopbackServer::Frame(MSG_MATCH_END, {}));
    Game().Panels().Result().onContinue();
    TakeLines();
  }
}

}  // namespace
