// The aiming aids in the running client: keyboard aiming from key presses to
// the shot played (the one the cue and the panel show), and screenshots of
// each guide, of the balls not on drawn dimmer and of the balls carrying
// their values, compared pixel for pixel with the references in screens/
// (CUEVORA_UPDATE_REFS=1 rewrites them).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "client/shell/CuevoraApp.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/ManualClock.h"
#include "platform/PngDecoder.h"
#include "platform/WindowMessages.h"
#include "tests/support/ScreenCompare.h"

namespace {
namespace fs = std::filesystem;
constexpr double kPi = 3.14159265358979323846;

class AimAidsScreen : public testing::Test {
 protected:
  void SetUp() override {
    SetDefaultClock(&clock_);
    app_ = std::make_unique<CuevoraApp>();
    ASSERT_TRUE(app_->InitInstance(""));
  }
  void TearDown() override {
    SDL_SetModState(KMOD_NONE);
    app_.reset();
    SetDefaultClock(nullptr);
  }

  PlayWindow& Window() { return *app_->Shell()->GameWindow(); }
  SnookerScene& Scene() { return Window().Game().Scene(); }
  TableView& View() { return Scene().View(); }
  void Send(uint32_t message, int x, int y) {
    Window().SendMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
  }
  void Click(int x, int y) {
    Send(WM_MOUSEMOVE, x, y);
    Send(WM_LBUTTONDOWN, x, y);
    Send(WM_LBUTTONUP, x, y);
  }
  void Key(uintptr_t key, bool shift = false) {
    SDL_SetModState(shift ? KMOD_LSHIFT : KMOD_NONE);
    Window().SendMessage(WM_KEYDOWN, key, 0);
    SDL_SetModState(KMOD_NONE);
  }
  void Frame() {
    clock_.Advance(16);
    Scene().OnFrame();
  }
  // Practice with the cue ball put down in the D at (130, 225), aiming at
  // the table point (x, y).
  void AimInPractice(int x, int y) {
    Click(460, 530);  // the practice button: its click arrives as a posted message
    Window().Queue().PumpPending();
    ASSERT_TRUE(Scene().Practising());
    Click(28 + 130, 105 + 225);
    ASSERT_EQ(Scene().Phase(), 4);
    Send(WM_MOUSEMOVE, 28 + x, 105 + y);
    Frame();
  }

  void ExpectScreen(const std::string& name) {
    Scene().PaintDirty();
    const fs::path shot = RenderingPath(name);
    ASSERT_TRUE(app_->Os().SaveScreenshot(shot));
    const fs::path reference = fs::path(CUEVORA_SCREENS_DIR) / (name + ".png");
    ExpectSameAsReference(shot, reference);
  }

  ManualClock clock_;
  std::unique_ptr<CuevoraApp> app_;
};

TablePoint KeyAim(TablePoint ball, double degrees) {
  const double a = degrees * kPi / 180;
  return {ball.x + int32_t(std::lround(1000 * std::cos(a))), ball.y + int32_t(std::lround(1000 * std::sin(a)))};
}

struct Press {
  uintptr_t key;
  bool shift;
  int times;
};
}  // namespace

TEST_F(AimAidsScreen, KeyPressesMakeTheShotThatIsShownAndPlayed) {
  // From the aim straight along +x at practice's starting power, 75.
  const struct Case {
    const char* name;
    std::vector<Press> presses;
    double degrees;  // the aim's angle from +x, clockwise on the screen
    int power;
  } cases[] = {
      {"right 3, shift-left 5, down 2, shift-up 3", {{VK_RIGHT, false, 3}, {VK_LEFT, true, 5}, {VK_DOWN, false, 2}, {VK_UP, true, 3}}, 2.5, 68},
      {"left 40, power down to the floor", {{VK_LEFT, false, 40}, {VK_DOWN, false, 25}}, -40, 5},
      {"shift-right 7, up 6: held at 100", {{VK_RIGHT, true, 7}, {VK_UP, false, 6}}, 0.7, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AimInPractice(400, 225);
    ASSERT_EQ(View().Cue().Aim(), (TablePoint{400, 225}));
    for (const Press& p : c.presses)
      for (int i = 0; i < p.times; ++i) Key(p.key, p.shift);
    Frame();
    const TablePoint aim = KeyAim({130, 225}, c.degrees);
    EXPECT_EQ(View().Cue().Aim(), aim) << "the cue shows the aim";
    EXPECT_EQ(Scene().Panel().GetPower(), c.power) << "the panel shows the power";
    Key(VK_SPACE);
    ASSERT_EQ(Scene().Phase(), 5) << "the space bar strikes";
    EXPECT_EQ(Scene().LastShot(), (ShotParams{aim.x, aim.y, 0, 0, c.power, 0}));
    EXPECT_EQ(View().Shot(), Scene().LastShot()) << "the stroke plays the shot made";
  }
}

TEST_F(AimAidsScreen, KeysAimOnlyWithTheTableFocusedWhileAiming) {
  Click(460, 530);
  Window().Queue().PumpPending();
  Key(VK_SPACE);  // ball in hand: nothing to strike
  EXPECT_EQ(Scene().Phase(), 3);
  Click(28 + 130, 105 + 225);
  Send(WM_MOUSEMOVE, 28 + 400, 105 + 225);
  // Return puts the keys in the chat line: the arrows move its caret there.
  Window().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_TRUE(Scene().ChatBox().HasFocus());
  Key(VK_RIGHT);
  Key(VK_UP);
  EXPECT_EQ(View().Cue().Aim(), (TablePoint{400, 225}));
  // A click on the table gives them back (and plays nothing: it is not a stroke).
  Send(WM_LBUTTONDOWN, 28 + 400, 105 + 225);
  EXPECT_FALSE(Scene().ChatBox().HasFocus());
  Send(WM_LBUTTONUP, 28 + 400, 105 + 225);
  EXPECT_EQ(Scene().Phase(), 5);  // that click was a mouse stroke, as it always was
}

TEST_F(AimAidsScreen, EachGuideAsDrawn) {
  const struct {
    AimGuide guide;
    const char* name;
  } guides[] = {{AimGuide::None, "guide_none"}, {AimGuide::Line, "guide_line"}, {AimGuide::GhostBall, "guide_ghost"}};
  AimInPractice(370, 205);  // a cut on the blue
  for (const auto& g : guides) {
    View().SetAimAids({g.guide, true, false});
    Frame();
    EXPECT_EQ(View().Ghost().Shape().shown, g.guide == AimGuide::GhostBall);
    ExpectScreen(g.name);
  }
}

TEST_F(AimAidsScreen, BallsNotOnDimmedAndBallsWithTheirValues) {
  AimInPractice(470, 262);  // the mouse off every ball: no name plate
  View().SetAimAids({AimGuide::GhostBall, true, false});
  View().SetBallsOn(7);  // the reds are on: the colours are dimmed
  Frame();
  EXPECT_TRUE(View().DimmingBalls());
  ExpectScreen("dimmed_colours");
  View().SetAimAids({AimGuide::Line, false, true});
  Frame();
  EXPECT_FALSE(View().DimmingBalls());
  ExpectScreen("ball_values");
  View().SetAimAids({AimGuide::Line, true, true});
  View().SetBallsOn(30);  // any colour: the reds are dimmed, values and all
  Frame();
  ExpectScreen("ball_values_reds_dimmed");
}
