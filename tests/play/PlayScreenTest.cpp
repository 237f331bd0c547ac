// Screenshots of the play window at fixed states, rendered headless through
// the real program objects (the shell, the play window, the scene, the
// drawing library and the generated pictures) and compared pixel for pixel
// with the references in screens/. CUEVORA_UPDATE_REFS=1 rewrites the
// references instead (scripts/update-screens.sh).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

#include "client/shell/CuevoraApp.h"
#include "client/table/BallTable.h"
#include "tests/panels/MusicRecorder.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/Files.h"
#include "platform/ManualClock.h"
#include "platform/PngDecoder.h"
#include "platform/WindowMessages.h"
#include "tests/support/ScreenCompare.h"

namespace {
namespace fs = std::filesystem;

class PlayScreen : public testing::Test {
 protected:
  void SetUp() override {
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    ASSERT_TRUE(app_->InitInstance(""));
  }
  void TearDown() override {
    app_.reset();
    SetDefaultClock(nullptr);
  }

  PlayWindow& Window() { return *app_->Shell()->GameWindow(); }
  SnookerScene& Scene() { return Window().Game().Scene(); }
  void Send(uint32_t message, int x, int y) {
    Window().SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
  }
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  // One frame tick, 16 ms after the last.
  void Frame() {
    clock_.Advance(16);
    Scene().OnFrame();
  }
  // Runs the struck shot's simulation ticks on this thread.
  void SimulationTicks(int n) {
    for (int i = 0; i < n && Scene().View().Simulation().IsRunning(); ++i) Scene().View().Simulation().OnStepMessage();
  }

  // The stroke's frames, then the shot to its end and the notice of it.
  void RunShotToRest() {
    for (int i = 0; i < 400 && Scene().View().Stroking(); ++i) Frame();
    SimulationTicks(4000000);
    Window().Queue().PumpPending();
  }

  // Compares the window contents with screens/<name>.png.
  void ExpectScreen(const std::string& name) {
    Scene().PaintDirty();
    const fs::path shot = RenderingPath(name);
    ASSERT_TRUE(app_->Os().SaveScreenshot(shot));
    ExpectSameAsReference(shot, fs::path(CUEVORA_SCREENS_DIR) / (name + ".png"));
  }

  void StartPracticeInHand() {
    Click(460, 530);  // the practice button: its click arrives as a posted message
    Window().Queue().PumpPending();
    ASSERT_TRUE(Scene().Practising());
    Send(WM_MOUSEMOVE, 28 + 130, 105 + 225);
    Frame();
  }

  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
};
}  // namespace

TEST_F(PlayScreen, StartScreenOffersPractice) {
  EXPECT_TRUE(Scene().Buttons().Shown(ActionButtons::PRACTICE));
  Frame();
  ExpectScreen("start");
}

TEST_F(PlayScreen, PracticeRacksTheBallsWithTheCueBallInHand) {
  StartPracticeInHand();
  EXPECT_EQ(Scene().Phase(), 3);
  EXPECT_EQ(Window().CursorMode(), 3);
  ExpectScreen("practice_in_hand");
}

TEST_F(PlayScreen, HoveringABallNamesIt) {
  StartPracticeInHand();
  Click(28 + 130, 105 + 225);
  Send(WM_MOUSEMOVE, 28 + 370, 105 + 190);  // the blue
  Frame();
  EXPECT_EQ(Scene().View().Tooltip().ball, 3);
  ExpectScreen("tooltip_blue");
}

TEST_F(PlayScreen, TheCueTurnsWithTheMouse) {
  StartPracticeInHand();
  Click(28 + 130, 105 + 225);  // put the cue ball down in the D
  ASSERT_EQ(Scene().Phase(), 4);
  const struct {
    const char* name;
    int x, y;
  } aims[] = {{"aim_right", 28 + 560, 105 + 190}, {"aim_up_left", 28 + 40, 105 + 30}, {"aim_down", 28 + 150, 105 + 370}};
  for (const auto& a : aims) {
    Send(WM_MOUSEMOVE, a.x, a.y);
    Frame();
    ExpectScreen(a.name);
  }
}

// The shot panel with a raised cue: the needle keeps to the fan's outer
// band, clear of the angle's digits in the corner; one and two digits sit
// centred in their windows; the hit point off centre.
TEST_F(PlayScreen, TheShotPanelShowsARaisedCueAndAHitPoint) {
  StartPracticeInHand();
  ShotPanel& panel = Scene().Panel();
  panel.SetElevation(40);
  panel.SetPower(8);
  panel.SetHitOffsets(-10, 12);
  Frame();
  ExpectScreen("shot_panel_raised");
  panel.SetElevation(72);
  panel.SetPower(55);
  Frame();
  ExpectScreen("shot_panel_steep");
}

// The darkest cloths with the balls racked: the reds on the wine cloth and
// the black on the night cloth stand out as on the others.
TEST_F(PlayScreen, TheRedsAndTheBlackStandOutOnTheDarkCloths) {
  StartPracticeInHand();
  const int before = Scene().Options().wallpaper;
  const struct {
    int wallpaper;
    const char* name;
  } cloths[] = {{2, "cloth_wine"}, {7, "cloth_night"}};
  for (const auto& c : cloths) {
    Window().SendMessage(WM_SET_WALLPAPER, 0, c.wallpaper);
    Frame();
    ExpectScreen(c.name);
  }
  // The choice is kept with the options: the other screens keep theirs.
  Window().SendMessage(WM_SET_WALLPAPER, 0, before);
  app_.reset();
}

TEST_F(PlayScreen, ACueBallOutsideTheDIsRefusedWithANotice) {
  StartPracticeInHand();
  Click(28 + 400, 105 + 100);  // above the pack, far from the D
  ASSERT_EQ(Scene().Phase(), 3);
  Frame();
  ExpectScreen("placement_refused");
}

TEST_F(PlayScreen, BreakOffInMotionAndPotBurst) {
  StartPracticeInHand();
  Click(28 + 130, 105 + 225);
  Send(WM_MOUSEMOVE, 28 + 639, 105 + 232);  // at the last red of the triangle's back row
  Frame();
  Send(WM_LBUTTONDOWN, 28 + 639, 105 + 232);
  Send(WM_LBUTTONUP, 28 + 639, 105 + 232);  // released at once: full power
  ASSERT_EQ(Scene().Phase(), 5);
  for (int i = 0; i < 40 && !Scene().View().Simulation().IsRunning(); ++i) Frame();
  ASSERT_TRUE(Scene().View().Simulation().IsRunning());
  SimulationTicks(60);
  Frame();
  ExpectScreen("break_off_moving");

  Window().SendMessage(WM_BALL_POTTED, 7, 1);
  clock_.Advance(200);
  Scene().OnFrame();
  ExpectScreen("pot_burst");
  Scene().View().StopSimulation();
}

TEST_F(PlayScreen, RefereePictureWithItsDigit) {
  // Picture 8 (the cue ball hit nothing) carries its digit at x 234.
  StartPracticeInHand();
  SystemTextOverlay& referee = Scene().Referee();
  referee.SetStyle(SystemTextOverlay::STYLE_RISING);
  ASSERT_TRUE(Scene().ShowReferee(8, 4));
  for (int i = 0; i < 10; ++i) Frame();  // faded in within 150 ms
  EXPECT_EQ(referee.Opacity(), 255);
  ExpectScreen("referee_foul_4");
  // Refused: an unknown picture or a negative value.
  EXPECT_FALSE(Scene().ShowReferee(18, 1));
  EXPECT_FALSE(Scene().ShowReferee(3, -1));
  // Full strength, in place, for its whole hold; then gone within 200 ms.
  const RECT at = referee.WindowRect();
  clock_.Advance(SystemTextOverlay::kHoldMs - 100);
  Scene().OnFrame();
  EXPECT_EQ(referee.Opacity(), 255);
  EXPECT_EQ(referee.WindowRect().top, at.top);
  clock_.Advance(100);
  Scene().OnFrame();
  clock_.Advance(SystemTextOverlay::kOutMs);
  Scene().OnFrame();
  EXPECT_EQ(referee.Picture(), -1);
}

// The referee picture takes a band of the table that covers no ball: never
// the cue ball, wherever it stands, and not the racked balls on the spots.
TEST_F(PlayScreen, RefereePictureHidesNoBall) {
  StartPracticeInHand();
  for (const int cueY : {40, 192, 300}) {
    {
      std::lock_guard lock(Scene().View().Mutex());
      BallTable& table = Scene().View().Table();
      std::array<BallPlacement, table::kBallCount> balls{};
      table.GetPlacements(balls.data(), balls.size());
      balls[0] = BallPlacement{372, cueY, 1};  // under the picture's middle
      table.SetPlacements(balls.data(), balls.size());
    }
    ASSERT_TRUE(Scene().ShowReferee(0, 1));
    const RECT r = Scene().Referee().WindowRect();
    std::array<BallPlacement, table::kBallCount> balls{};
    {
      std::lock_guard lock(Scene().View().Mutex());
      Scene().View().Table().GetPlacements(balls.data(), balls.size());
    }
    for (size_t i = 0; i < balls.size(); ++i) {
      if (!balls[i].onTable) continue;
      const int x = 28 + balls[i].x, y = 105 + balls[i].y;
      const bool covered = x + 10 > r.left && x - 10 < r.right && y + 10 > r.top && y - 10 < r.bottom;
      EXPECT_FALSE(covered) << "ball " << i << " with the cue ball at y " << cueY;
    }
    EXPECT_GE(r.top, 105);
    EXPECT_LE(r.bottom, 105 + 384);
  }
}

// Both seats filled as a match fills them: names, scores, faces; the award
// display until the first ready mark; the striker's target sample and the
// clock; the offline mark; at the end the result marks.
TEST_F(PlayScreen, SeatBarShowsBothPlayers) {
  SeatBar& bar = Scene().Bar();
  bar.SetSide(SeatBar::SIDE_OWN, GbkText("小明"), 1250, 3);
  bar.SetSide(SeatBar::SIDE_OTHER, GbkText("王大锤"), 980, 17);
  bar.SetAward(SeatBar::SIDE_OWN, 500);
  bar.SetAward(SeatBar::SIDE_OTHER, 500);
  Frame();
  ExpectScreen("seats_waiting");

  bar.SetReady(SeatBar::SIDE_OWN, true);
  EXPECT_FALSE(bar.AwardShown());
  bar.SetReady(SeatBar::SIDE_OWN, false);
  bar.SetStriker(SeatBar::SIDE_OWN);
  bar.SetTarget(1);
  bar.SetClock(7);
  bar.SetOffline(SeatBar::SIDE_OTHER, true);
  Frame();
  ExpectScreen("seats_own_turn");
  bar.SetClock(4);  // the last seconds stand on red
  EXPECT_TRUE(bar.Urgent());
  Frame();
  ExpectScreen("seats_clock_urgent");

  bar.SetStriker(SeatBar::SIDE_OTHER);
  bar.SetTarget(30);
  bar.SetClock(123);  // shown as 99
  EXPECT_EQ(bar.Clock(), 99);
  bar.SetClock(15);  // a narrow and a wide figure, set close as text
  bar.SetOffline(SeatBar::SIDE_OTHER, false);
  bar.SetScore(SeatBar::SIDE_OTHER, 1003);
  Frame();
  ExpectScreen("seats_other_turn");

  bar.SetStriker(SeatBar::kNoSide);
  bar.SetClock(SeatBar::kClockHidden);
  bar.SetResult(SeatBar::SIDE_OWN);
  Frame();
  ExpectScreen("seats_result");

  bar.Clear();
  bar.SetAward(SeatBar::SIDE_OWN, -1);  // the award is the table's, kept by Clear
  bar.SetAward(SeatBar::SIDE_OTHER, -1);
  EXPECT_TRUE(bar.AwardShown());
  EXPECT_EQ(bar.Name(SeatBar::SIDE_OWN), "");
  Frame();
  ExpectScreen("start");  // an empty bar looks as at start
}

// Practice alone leaves no empty frame on the top bar: no other seat, ready
// wells, awards or clock window, "练习模式" in the middle; the own seat shows
// its player when there is one. An opponent brings the usual bar back, and
// so does the end of practice.
TEST_F(PlayScreen, PracticeAloneShowsNoEmptySeat) {
  SeatBar& bar = Scene().Bar();
  StartPracticeInHand();
  EXPECT_TRUE(bar.PracticeAlone());
  bar.SetSide(SeatBar::SIDE_OWN, GbkText("小明"), 1250, 3);
  Frame();
  ExpectScreen("practice_own_seat");
  bar.SetSide(SeatBar::SIDE_OTHER, GbkText("王大锤"), 980, 17);
  EXPECT_FALSE(bar.PracticeAlone());
  bar.ClearSide(SeatBar::SIDE_OTHER);
  EXPECT_TRUE(bar.PracticeAlone());
  Frame();
  ExpectScreen("practice_own_seat");
  Scene().ResetScene();
  EXPECT_FALSE(bar.PracticeAlone());
  bar.ClearSide(SeatBar::SIDE_OWN);
  Scene().ShowPracticeButton(true);
  Frame();
  ExpectScreen("start");
}

TEST_F(PlayScreen, StreakBannerHoldsThenFadesAndRises) {
  StartPracticeInHand();
  Scene().ShowStreak(12);
  const ComboBanner& banner = Scene().Banner();
  EXPECT_EQ(banner.Style(), 3);
  EXPECT_TRUE(Scene().StreakBurst().Running());
  for (int i = 0; i < 8; ++i) Frame();
  ExpectScreen("streak_banner");
  for (int i = 8; i < ComboBanner::kHoldTicks - 1; ++i) Frame();
  EXPECT_EQ(banner.Alpha(), 255);
  EXPECT_EQ(banner.Rect().top, ComboBanner::kShowRect.top);
  for (int i = 0; i < 10; ++i) Frame();  // the 80th frame is the first to fade
  EXPECT_EQ(banner.Alpha(), 255 - 2 * 10);
  EXPECT_EQ(banner.Rect().top, ComboBanner::kShowRect.top - 2 * 10);
  for (int i = 0; i < 200 && banner.Running(); ++i) Frame();
  EXPECT_FALSE(banner.Running());
  Frame();
  ExpectScreen("practice_in_hand");  // nothing of it is left behind
}

TEST_F(PlayScreen, PottedBallsFillTheTrayUntilTheRackStartsAgain) {
  StartPracticeInHand();
  // Out-of-range balls and pockets are no pots.
  Window().SendMessage(WM_BALL_POTTED, 0, 1);
  Window().SendMessage(WM_BALL_POTTED, 22, 1);
  Window().SendMessage(WM_BALL_POTTED, 7, 6);
  EXPECT_TRUE(Scene().Potted().empty());
  for (int i = 0; i < 45; ++i) Window().SendMessage(WM_BALL_POTTED, 1 + i % 21, i % 6);
  ASSERT_EQ(Scene().Potted().size(), 40u) << "the oldest make room";
  EXPECT_EQ(Scene().Potted().front(), 6);
  EXPECT_EQ(Scene().Potted().back(), 3);
  Scene().StartPractice();
  EXPECT_TRUE(Scene().Potted().empty());
}

TEST_F(PlayScreen, StreakCountsPickTheirStyle) {
  const struct {
    int count, shown, style;
  } cases[] = {{1, 1, 0}, {2, 2, 1}, {3, 3, 1}, {4, 4, 2}, {5, 5, 2}, {6, 6, 3}, {100, 99, 3}};
  for (const auto& c : cases) {
    Scene().ShowStreak(c.count);
    EXPECT_EQ(Scene().Banner().Count(), c.shown) << c.count;
    EXPECT_EQ(Scene().Banner().Style(), c.style) << c.count;
  }
  Scene().ShowStreak(0);  // nothing changes
  EXPECT_EQ(Scene().Banner().Count(), 99);
}

TEST_F(PlayScreen, ScoresFloatUpFromBothSides) {
  StartPracticeInHand();
  Scene().ShowScorePopup(0, 7);
  Scene().ShowScorePopup(1, -12);
  EXPECT_EQ(Scene().Popup(0).Width(), 48);  // plus and one digit
  EXPECT_EQ(Scene().Popup(1).Width(), 72);  // minus and two digits
  // Beside the name and score boxes, not on them: the own from x 150, the
  // other's ending at x 650; they rise to y 40 at most.
  EXPECT_EQ(Scene().Popup(0).Position().x, 150);
  EXPECT_EQ(Scene().Popup(1).Position().x, 650 - 72);
  Frame();
  ExpectScreen("score_popups_start");
  clock_.Advance(600);
  Frame();
  // 632 ms after the start: (632 - 100) / 2000 of the way up, faded as far.
  EXPECT_EQ(Scene().Popup(0).Position().y, 200 - 160 * 532 / 2000);
  EXPECT_EQ(Scene().Popup(0).Alpha(), int((1 - 532 / 2000.0) * 255));
  EXPECT_EQ(Scene().Popup(0).DrawMode(), 7);
  ExpectScreen("score_popups_rising");
  clock_.Advance(1600);
  Frame();
  EXPECT_FALSE(Scene().Popup(0).Running());
  EXPECT_FALSE(Scene().Popup(1).Running());
  Frame();
  ExpectScreen("practice_in_hand");
}

TEST_F(PlayScreen, ResultFiguresLoopUntilHidden) {
  Scene().ShowResultFigure(0, true);
  Scene().ShowResultFigure(1, false);
  Frame();
  // The figures belong inside the result panel, which draws them: without
  // it nothing of them stands on the table.
  EXPECT_NE(Scene().FigurePicture(0), nullptr);
  EXPECT_NE(Scene().FigurePicture(1), nullptr);
  ExpectScreen("start");
  const ResultFigure& loser = Scene().Figure(1);
  const int first = loser.Animation().Frame();
  clock_.Advance(200);
  Frame();
  EXPECT_NE(loser.Animation().Frame(), first);
  clock_.Advance(200);
  Frame();
  EXPECT_EQ(loser.Animation().Frame(), first);  // two frames, every 200 ms
  EXPECT_TRUE(Scene().Figure(0).Running());
  Scene().HideResultFigures();
  EXPECT_FALSE(loser.Running());
  Frame();
  ExpectScreen("start");
}

// The frame tick stops once a frame has nothing left to move and starts again
// at the message loop's next idle moment after a change.
TEST_F(PlayScreen, TheFrameTickPausesWhileNothingMoves) {
  TableView& view = Scene().View();
  Frame();
  EXPECT_FALSE(view.FramesRunning());
  Scene().OnIdle();
  EXPECT_FALSE(view.FramesRunning());  // nothing changed
  Send(WM_MOUSEMOVE, 460, 530);        // onto the practice button: it lights up
  Scene().OnIdle();
  EXPECT_TRUE(view.FramesRunning());
  Frame();
  EXPECT_FALSE(view.FramesRunning());

  StartPracticeInHand();  // ball in hand: nothing moves by itself
  EXPECT_FALSE(view.FramesRunning());
  Click(28 + 130, 105 + 225);  // aiming: the aim line runs
  Scene().OnIdle();
  Frame();
  EXPECT_TRUE(view.FramesRunning());
  Scene().ShowScorePopup(0, 1);
  EXPECT_TRUE(Scene().Animating());
}

// A panel lying over the table (here the help) must not swallow the button
// going up: the shot input holds the control tree's capture, so the release
// ends the charge and the shot goes at the power the panel shows at release;
// a drag on the shot panel ends there too.
TEST_F(PlayScreen, AReleaseOverAnOpenPanelReachesTheShotInput) {
  StartPracticeInHand();
  Click(28 + 130, 105 + 225);  // the cue ball down in the D
  ASSERT_EQ(Scene().Phase(), 4);
  HelpPanel& help = Window().Game().ChatUi().Help();
  if (!help.IsVisible()) help.Toggle();
  ASSERT_TRUE(help.IsVisible());
  const RECT over = help.WindowRect();
  const int overX = (over.left + over.right) / 2, overY = (over.top + over.bottom) / 2;
  ASSERT_GT(over.left, 28 + 10);  // the table shows left of the panel

  // A drag on the shot panel's power bar, released over the help.
  const int barX = ShotPanel::kLeft + 60, barY = ShotPanel::kTop + 50;
  Send(WM_MOUSEMOVE, barX, barY);
  Send(WM_LBUTTONDOWN, barX, barY);
  ASSERT_TRUE(Scene().Panel().Dragging());
  Send(WM_MOUSEMOVE, overX, overY);
  Send(WM_LBUTTONUP, overX, overY);
  EXPECT_FALSE(Scene().Panel().Dragging());
  const int32_t afterDrag = Scene().Panel().GetPower();
  Send(WM_MOUSEMOVE, barX + 30, barY);  // back over the bar: the drag is over
  EXPECT_EQ(Scene().Panel().GetPower(), afterDrag);

  // The charge, released over the help.
  const int tableX = 28 + 5, tableY = 105 + 190;
  Send(WM_MOUSEMOVE, tableX, tableY);
  Send(WM_LBUTTONDOWN, tableX, tableY);
  ASSERT_TRUE(Scene().Charging());
  Window().SendMessage(WM_TIMER, SnookerScene::kChargeDelayTimer, 0);
  for (int i = 0; i < 7; ++i) Window().SendMessage(WM_TIMER, SnookerScene::kChargeStepTimer, 0);
  Send(WM_MOUSEMOVE, overX, overY);
  const int32_t shown = Scene().Panel().GetPower();
  Send(WM_LBUTTONUP, overX, overY);
  EXPECT_FALSE(Scene().Charging());
  EXPECT_EQ(Scene().View().Shot().power, shown);
  EXPECT_TRUE(Scene().View().Stroking());
}

// The pointer last seen over the blue before it went to the practice
// button: the cue ball in hand waits in the D, not on the blue, until the
// pointer comes back over the table.
TEST_F(PlayScreen, TheCueBallInHandWaitsInTheDUntilThePointerComes) {
  Send(WM_MOUSEMOVE, 28 + 370, 105 + 190);  // over the blue
  Click(460, 530);                          // the practice button
  Window().Queue().PumpPending();
  ASSERT_TRUE(Scene().Practising());
  ASSERT_EQ(Scene().Phase(), 3);
  TablePoint at;
  {
    std::lock_guard lock(Scene().View().Mutex());
    at = Scene().View().Table().GetCueBallPos();
  }
  EXPECT_EQ(at, SnookerScene::kCueBallInHandAt);
  EXPECT_TRUE(BallTable::IsInD(at));
  Send(WM_MOUSEMOVE, 28 + 140, 105 + 200);  // the pointer takes it
  {
    std::lock_guard lock(Scene().View().Mutex());
    at = Scene().View().Table().GetCueBallPos();
  }
  EXPECT_EQ(at, (TablePoint{140, 200}));
}

// One starting power everywhere; a second click on the cue ball just placed
// under the pointer plays nothing; a quick click elsewhere plays the power
// the panel shows, and so does a release after the power swung.
TEST_F(PlayScreen, ChargingPlaysThePowerShownFromOneStartingPower) {
  EXPECT_EQ(Scene().Panel().GetPower(), ShotPanel::kDefaultPower);  // at launch
  StartPracticeInHand();
  EXPECT_EQ(Scene().Panel().GetPower(), ShotPanel::kDefaultPower);  // practice start
  Click(28 + 130, 105 + 225);  // the cue ball down in the D, under the pointer
  ASSERT_EQ(Scene().Phase(), 4);
  Click(28 + 130, 105 + 225);  // the same click again, on the cue ball
  Click(28 + 136, 105 + 229);  // and once more, still on the ball
  EXPECT_EQ(Scene().Phase(), 4);
  EXPECT_FALSE(Scene().Charging());
  EXPECT_FALSE(Scene().View().Stroking());

  // A quick click beside the ball: the power shown, not a full-power shot.
  Click(28 + 500, 105 + 300);
  EXPECT_TRUE(Scene().View().Stroking());
  EXPECT_EQ(Scene().View().Shot().power, ShotPanel::kDefaultPower);
  RunShotToRest();
  ASSERT_EQ(Scene().Phase(), 4);

  // Held until the power swung: what the panel shows at release is played.
  Send(WM_MOUSEMOVE, 28 + 600, 105 + 100);
  Send(WM_LBUTTONDOWN, 28 + 600, 105 + 100);
  ASSERT_TRUE(Scene().Charging());
  Window().SendMessage(WM_TIMER, SnookerScene::kChargeDelayTimer, 0);
  for (int i = 0; i < 9; ++i) Window().SendMessage(WM_TIMER, SnookerScene::kChargeStepTimer, 0);
  const int32_t shown = Scene().Panel().GetPower();
  EXPECT_NE(shown, ShotPanel::kDefaultPower);
  EXPECT_FALSE(Scene().Panel().changed) << "each swing of the power is on the screen at once";
  Send(WM_LBUTTONUP, 28 + 600, 105 + 100);
  EXPECT_EQ(Scene().View().Shot().power, shown);
  RunShotToRest();

  // The reset button starts practice again at the same power.
  Scene().Panel().SetPower(30);
  ASSERT_TRUE(Scene().Buttons().Shown(ActionButtons::RESET));
  const RECT reset = Scene().Buttons().Button(ActionButtons::RESET).WindowRect();
  Click(reset.left + 10, reset.top + 10);
  Window().Queue().PumpPending();
  EXPECT_EQ(Scene().Panel().GetPower(), ShotPanel::kDefaultPower);
}

// The pointer coming onto a button of the game (below the table), of the top
// bar or of the replay panel plays the hover sound once, until it leaves.
TEST_F(PlayScreen, GameTopBarAndReplayButtonsSoundOnHover) {
  MusicRecorder player;
  Window().Game().Sounds().playerSource = [&player] { return &player; };
  const std::vector<std::string> once{"sound\\btnfocus.wav"};
  auto hoverOnce = [&](const RECT& r, const char* what) {
    player.effects.clear();
    Send(WM_MOUSEMOVE, 10, 300);  // off every button
    Send(WM_MOUSEMOVE, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Send(WM_MOUSEMOVE, (r.left + r.right) / 2 + 1, (r.top + r.bottom) / 2);
    EXPECT_EQ(player.effects, once) << what;
  };
  ASSERT_TRUE(Scene().Buttons().Shown(ActionButtons::PRACTICE));
  hoverOnce(Scene().Buttons().Button(ActionButtons::PRACTICE).WindowRect(), "practice");
  hoverOnce(Scene().Bar().ButtonRect(SeatBar::BUTTON_HELP), "help");
  hoverOnce(Scene().Bar().ButtonRect(SeatBar::BUTTON_EXIT), "exit");

  Window().Game().ToggleReplayList();  // makes the replay controls
  Window().Game().ToggleReplayList();
  ReplayPanel* replay = Window().Game().ReplayControls();
  ASSERT_NE(replay, nullptr);
  replay->SetVisible(1);
  replay->Site()->BringToTop(replay);
  hoverOnce(replay->ExitButton().WindowRect(), "replay exit");
}

TEST(SeatBarNames, LongNamesAreCutAtAWholeCharacter) {
  SeatBar bar;
  const std::string thirtyOne(31, 'a');
  bar.SetSide(SeatBar::SIDE_OWN, thirtyOne + "b", 0, -1);
  EXPECT_EQ(bar.Name(SeatBar::SIDE_OWN), thirtyOne);
  // 30 ASCII bytes and a two-byte character: the character would end at 32.
  bar.SetSide(SeatBar::SIDE_OTHER, std::string(30, 'a') + GbkText("王"), 0, -1);
  EXPECT_EQ(bar.Name(SeatBar::SIDE_OTHER), std::string(30, 'a'));
  bar.SetSide(7, "x", 0, 0);  // no such side: nothing happens
  EXPECT_EQ(bar.Name(SeatBar::SIDE_OWN), thirtyOne);
}

TEST(ProgramOptions, DoubleDashOptionsLeaveTheLobbyTokens) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int scale;
    std::vector<std::string> rest;
  } cases[] = {
      {{"--scale", "2", "a", "b"}, true, 2, {"a", "b"}},
      {{"a", "--scale", "1"}, true, 1, {"a"}},
      {{"FFFFF"}, true, 0, {"FFFFF"}},
      {{"--scale", "0"}, false, 0, {}},
      {{"--scale", "22"}, false, 0, {}},
      {{"--scale"}, false, 0, {}},
      {{"--other"}, false, 0, {}},
  };
  for (Case& c : cases) {
    std::vector<std::string> args = c.args;
    int scale = 0;
    std::string error;
    EXPECT_EQ(CuevoraApp::TakeOptions(args, scale, error), c.ok) << c.args.size();
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(scale, c.scale);
    EXPECT_EQ(args, c.rest);
  }
}
