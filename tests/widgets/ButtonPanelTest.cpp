// Skinned buttons (frames, the click state machine, hover notices) and the
// movable panel (dragging, its limits, hiding during a drag).
#include <gtest/gtest.h>

#include "SurfaceFixtures.h"
#include "TreeHost.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"

namespace {

// Pure colours in 5-6-5 layout: red in the top five bits, green in the middle six, blue in the low
// five.
constexpr uint16_t RED = 0xF800, GREEN = 0x07E0, BLUE = 0x001F, WHITE = 0xFFFF;

struct CountingListener : IButtonListener {
  int enters = 0, leaves = 0;
  void OnHoverEnter(Control*) override { ++enters; }
  void OnHoverLeave(Control*) override { ++leaves; }
};

// A button under the root of a test window, skinned with a strip of four solid frames in the order
// normal, hovered, pressed, disabled. One pixel is then enough to tell which frame is showing.
class SkinButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    strip = MakeStrip(50, 20, {RED, GREEN, BLUE, WHITE});
    // The rectangle starts empty because SetImages sizes the button from one frame: 50 x 20 at
    // (50, 50) ends at (100, 70).
    button.Create(&host.root, RECT{50, 50, 0, 0});
    ASSERT_EQ(button.SetImages(strip.get(), 4), 1);
    button.listener = &listener;
  }
  // Returns the clicks posted since the previous call. Emptying the queue at the end is what lets
  // a test check each step by itself; every posted message must also carry the button's address in
  // wParam.
  int Clicks() {
    host.Pump();
    int n = 0;
    for (const Message& m : host.window.posted) {
      EXPECT_EQ(m.wParam, uintptr_t(&button));
      n += m.message == WM_CONTROL_CLICKED;
    }
    host.window.posted.clear();
    return n;
  }
  uint16_t Look() {
    host.Paint();
    return host.Pixel(55, 55);
  }
  // Members are destroyed in reverse order, so the button goes before the strip and before the
  // host whose root it was created under.
  TreeHost host;
  OwnedSurface strip;
  SkinButton button;
  CountingListener listener;
};

TEST_F(SkinButtonTest, FramesAndSize) {
  EXPECT_EQ(*button.GetRect(), (RECT{50, 50, 100, 70}));
  EXPECT_EQ(button.Frame(3)->GetWidth(), 50);
  EXPECT_EQ(Look(), RED);
  host.Mouse(WM_MOUSEMOVE, 60, 60);
  EXPECT_EQ(Look(), GREEN);
  host.Mouse(WM_LBUTTONDOWN, 60, 60);
  EXPECT_EQ(Look(), BLUE);
  // The button is still pressed here, so this also shows that the disabled frame takes precedence
  // over the pressed one.
  button.SetControlEnabled(0);
  EXPECT_EQ(Look(), WHITE);

  // Three frames: no disabled look, so a disabled button shows frame 0.
  auto three = MakeStrip(40, 10, {GREEN, BLUE, WHITE});
  // New images resize the button but keep its top-left corner and its disabled state: 50 + 40 = 90
  // and 50 + 10 = 60.
  ASSERT_EQ(button.SetImages(three.get(), 3), 1);
  EXPECT_EQ(*button.GetRect(), (RECT{50, 50, 90, 60}));
  EXPECT_EQ(button.Frame(3), nullptr);
  EXPECT_EQ(Look(), GREEN);

  EXPECT_EQ(button.SetImages(three.get(), 5), 0);
  EXPECT_EQ(button.SetImages(nullptr, 1), 0);
}

TEST_F(SkinButtonTest, ClickStateMachine) {
  struct Step {
    uint32_t msg;
    int x, y;
    uint32_t state;
    int clicks;
  };
  // State is a bit mask: 1 for hovered, 2 for pressed, so 3 is a press under the mouse. The steps
  // share one button and build on each other, so their order matters.
  const Step steps[] = {
      {WM_MOUSEMOVE, 60, 60, 1, 0},
      {WM_LBUTTONDOWN, 60, 60, 3, 0},
      {WM_LBUTTONUP, 61, 61, 1, 1},  // a click
      {WM_LBUTTONDBLCLK, 61, 61, 3, 0},  // the quick second press
      {WM_LBUTTONUP, 61, 61, 1, 1},      // is a second click
      {WM_LBUTTONDOWN, 60, 60, 3, 0},
      {WM_MOUSEMOVE, 150, 60, 0, 0},  // moving off is leaving: state cleared
      {WM_LBUTTONUP, 150, 60, 0, 0},
      {WM_MOUSEMOVE, 60, 60, 1, 0},
      {WM_LBUTTONUP, 60, 60, 1, 0},  // a release without a press
      {WM_LBUTTONDOWN, 150, 60, 0, 0},
  };
  for (const Step& s : steps) {
    host.Mouse(s.msg, s.x, s.y);
    EXPECT_EQ(button.State(), s.state) << s.msg << " at " << s.x << "," << s.y;
    EXPECT_EQ(Clicks(), s.clicks) << s.msg << " at " << s.x << "," << s.y;
  }
  // The two enters are the moves onto (60, 60) from outside. The second leave comes from the last
  // step, where a press outside the button ends the hover without any mouse move.
  EXPECT_EQ(listener.enters, 2);
  EXPECT_EQ(listener.leaves, 2);
}

TEST_F(SkinButtonTest, PressedButtonKeepsItsPressUntilTheMouseLeaves) {
  // Straight to the button, without a container's hover tracking: a release
  // outside changes nothing.
  button.HandleMessage(WM_LBUTTONDOWN, 0, MakePointParam(60, 60));
  button.HandleMessage(WM_MOUSEMOVE, 0, MakePointParam(150, 60));
  // Only the pressed bit is left: the move outside dropped the hover bit but not the press.
  EXPECT_EQ(button.State(), 2u);
  button.HandleMessage(WM_LBUTTONUP, 0, MakePointParam(150, 60));
  EXPECT_EQ(button.State(), 2u);
  EXPECT_EQ(Clicks(), 0);
  button.HandleMessage(WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(button.State(), 0u);
}

// ---- Movable panel ----

class Panel : public MovablePanel {};

struct DragCase {
  const char* name;
  RECT start;
  std::vector<POINT> moves;  // after a press at the panel's top-left + (5, 5)
  RECT end;
};

TEST(MovablePanelTest, DragStaysInsideTheParent) {
  // The parent (the root) is 200 x 150: bottoms stop at 150 - 18 = 132.
  const DragCase cases[] = {
      {"small step", {10, 10, 60, 50}, {{25, 20}}, {20, 15, 70, 55}},
      {"far right", {10, 10, 60, 50}, {{400, 15}}, {150, 10, 200, 50}},
      {"far down", {10, 10, 60, 50}, {{15, 400}}, {10, 92, 60, 132}},
      {"up and left", {30, 30, 80, 70}, {{-100, -100}}, {0, 0, 50, 40}},
      {"too tall: top wins", {10, 5, 60, 145}, {{15, 60}}, {10, 0, 60, 140}},
      {"steps add up", {10, 10, 60, 50}, {{20, 15}, {30, 20}, {25, 30}}, {20, 25, 70, 65}},
  };
  for (const DragCase& c : cases) {
    TreeHost host;
    Panel panel;
    panel.Create(&host.root, c.start);
    host.Mouse(WM_LBUTTONDOWN, c.start.left + 5, c.start.top + 5);
    EXPECT_TRUE(panel.Dragging()) << c.name;
    for (POINT p : c.moves) host.Mouse(WM_MOUSEMOVE, p.x, p.y);
    EXPECT_EQ(*panel.GetRect(), c.end) << c.name;
    // The release point is the window's corner, outside the panel in most cases; the capture still
    // delivers it, so the drag ends wherever the button is let go.
    host.Mouse(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(panel.Dragging()) << c.name;
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
  }
}

TEST(MovablePanelTest, PressOutsideOrHidingEndsTheDrag) {
  TreeHost host;
  Panel panel;
  panel.Create(&host.root, RECT{10, 10, 60, 50});
  host.Mouse(WM_LBUTTONDOWN, 20, 20);
  host.Mouse(WM_LBUTTONDOWN, 150, 120);  // captured: reaches the panel, outside it
  EXPECT_FALSE(panel.Dragging());
  host.Mouse(WM_MOUSEMOVE, 100, 100);
  EXPECT_EQ(*panel.GetRect(), (RECT{10, 10, 60, 50}));
  host.Mouse(WM_LBUTTONUP, 100, 100);

  host.Mouse(WM_LBUTTONDOWN, 20, 20);
  host.Mouse(WM_MOUSEMOVE, 30, 20);
  // Hiding has to give up the capture as well, or the invisible panel would go on receiving the
  // mouse. The 10 pixels already dragged are kept, so left stays at 20.
  panel.SetVisible(0);
  EXPECT_FALSE(panel.Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  panel.SetVisible(1);
  host.Mouse(WM_MOUSEMOVE, 60, 60);
  EXPECT_EQ(*panel.GetRect(), (RECT{20, 10, 70, 50}));

  // Leaving the window mid-drag keeps the panel where it is.
  host.Mouse(WM_LBUTTONDOWN, 30, 20);
  host.Leave();
  EXPECT_EQ(*panel.GetRect(), (RECT{20, 10, 70, 50}));
  // The drag survived the leave: 10 pixels right of the press at (30, 20) moves the panel from 20
  // to 30.
  host.Mouse(WM_MOUSEMOVE, 40, 20);
  EXPECT_EQ(*panel.GetRect(), (RECT{30, 10, 80, 50}));
}

}  // namespace
