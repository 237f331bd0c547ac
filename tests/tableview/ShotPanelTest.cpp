#include <gtest/gtest.h>

#include <vector>

#include "client/tableview/ShotPanel.h"

TEST(ShotPanel, PressesSetTheirValue) {
  struct Case {
    int x, y;
    int power, elevation, markerX, markerY;
    bool capture;
  } cases[] = {
      {50, 50, 37, 0, 214, 38, true},     // power bar: x - 13
      {11, 39, 5, 0, 214, 38, true},      // clamped to 5 at the bar's left end
      {114, 74, 100, 0, 214, 38, true},   // and to 100 at its right end
      {200, 30, 75, 0, 200, 30, false},   // on the ball: marker as clicked
      {123, 20, 75, 72, 214, 38, true},   // elevation area, far left: 72
      {170, 71, 75, 0, 214, 38, true},    // elevation at the bottom: 0
      {172, 21, 75, 45, 214, 38, true},   // dx 50, dy 50: 45 degrees
      {5, 5, 75, 0, 214, 38, false},      // nowhere
  };
  for (const Case& c : cases) {
    ShotPanel p;
    EXPECT_EQ(p.OnButtonDown(c.x, c.y), c.capture) << c.x << "," << c.y;
    EXPECT_EQ(p.GetPower(), c.power) << c.x << "," << c.y;
    EXPECT_EQ(p.GetElevation(), c.elevation) << c.x << "," << c.y;
    EXPECT_EQ(p.MarkerX(), c.markerX) << c.x << "," << c.y;
    EXPECT_EQ(p.MarkerY(), c.markerY) << c.x << "," << c.y;
  }
}

TEST(ShotPanel, RimClickIsPulledOntoTheCircleWhenTheMouseMoves) {
  ShotPanel p;
  p.OnButtonDown(214 + 24, 38 + 1);  // distance about 24.02: inside the 25 disc
  EXPECT_EQ(p.MarkerX(), 238);
  EXPECT_EQ(p.MarkerY(), 39);
  p.OnButtonUp(214 + 24, 38 + 1);
  EXPECT_EQ(p.MarkerX(), 238);
  EXPECT_EQ(p.MarkerY(), 38);  // x clamped, y = trunc(38 + sqrt(0))
}

TEST(ShotPanel, MarkerNeverLeavesTheCircle) {
  ShotPanel p;
  p.OnButtonDown(214, 38);
  for (int y = -40; y < 140; y += 3) {
    for (int x = 120; x < 320; x += 3) {
      p.OnMouseMove(x, y);
      int side = 0, height = 0;
      p.GetHitOffsets(side, height);
      ASSERT_LE(side * side + height * height, 576) << x << "," << y;
      ASSERT_GE(side, -24);
      ASSERT_LE(side, 24);
    }
  }
  p.OnButtonUp(300, 200);
  EXPECT_FALSE(p.Dragging());
}

TEST(ShotPanel, PowerOscillatesBetweenItsLimits) {
  ShotPanel p;
  p.SetPower(80);
  p.StartOscillationDownwards();
  std::vector<int> seen;
  for (int i = 0; i < 40; ++i) {
    p.OscillatePower();
    seen.push_back(p.GetPower());
  }
  EXPECT_EQ(seen[0], 78);
  EXPECT_EQ(seen[35], 8);
  EXPECT_EQ(seen[36], 6);
  EXPECT_EQ(seen[37], 5);  // the step to 4 is clamped, then it turns
  EXPECT_EQ(seen[38], 7);

  // Rising through 98: 100, 100 (the step to 102 is clamped), then falling.
  p.SetPower(96);
  while (p.GetPower() != 98) p.OscillatePower();
  p.OscillatePower();
  EXPECT_EQ(p.GetPower(), 100);
  p.OscillatePower();
  EXPECT_EQ(p.GetPower(), 100);
  p.OscillatePower();
  EXPECT_EQ(p.GetPower(), 98);
}

TEST(ShotPanel, ResetAndOffsetsAndDisabledInput) {
  ShotPanel p;
  p.SetHitOffsets(10, -5);
  EXPECT_EQ(p.MarkerX(), 204);
  EXPECT_EQ(p.MarkerY(), 43);
  p.SetElevation(90);
  EXPECT_EQ(p.GetElevation(), 72);
  p.SetPower(3);
  EXPECT_EQ(p.GetPower(), 5);
  p.Reset();
  EXPECT_EQ(p.GetPower(), 75);
  EXPECT_EQ(p.GetElevation(), 0);
  EXPECT_EQ(p.MarkerX(), 214);
  p.SetEnabled(false);
  EXPECT_FALSE(p.OnButtonDown(50, 50));
  EXPECT_EQ(p.GetPower(), 75);
}
