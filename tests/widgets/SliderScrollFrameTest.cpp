// The slider (bar composition, clamping, click and drag), the scroll bar
// (thumb length and place, its stretched picture, paging and dragging), the
// alpha button's looks and pass-through messages, and the dialog frame tiling.
#include <gtest/gtest.h>

#include <algorithm>

#include "SurfaceFixtures.h"
#include "TreeHost.h"
#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/DialogFrame.h"
#include "client/widgets/SkinScrollBar.h"
#include "client/widgets/SkinSlider.h"

namespace {

constexpr uint16_t GROOVE = 0x8410, THUMB = 0xFFFF, LEFT = 0xF800, CENTRE = 0x07E0, RIGHT = 0x001F;

// Slider pictures: a 104 x 10 groove (so a 102 x 8 bar), a 10 x 18 thumb and
// 4 / 10 / 4 pixel wide caps and centre.
void SaveSliderPictures(const ThemeFolder& theme) {
  theme.Save("slider_bk.bmp", MakeSolid(104, 10, GROOVE).get());
  theme.Save("Thumb.bmp", MakeSolid(10, 18, THUMB).get());
  theme.Save("slider_left.bmp", MakeSolid(4, 8, LEFT).get());
  theme.Save("slider_center.bmp", MakeSolid(10, 8, CENTRE).get());
  theme.Save("slider_right.bmp", MakeSolid(4, 8, RIGHT).get());
}

struct PosLog : ISliderListener {
  std::vector<int32_t> seen;
  void OnSliderPos(SkinSlider*, int32_t pos) override { seen.push_back(pos); }
};

TEST(SkinSliderTest, BarFollowsThePosition) {
  ThemeFolder theme("slider_fixture");
  SaveSliderPictures(theme);
  TreeHost host;
  SkinSlider slider;
  slider.Create(&host.root, RECT{20, 30, 0, 0});
  EXPECT_EQ(*slider.GetRect(), (RECT{20, 30, 136, 48}));
  ISurface* bar = slider.Bar();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetWidth(), 102);

  slider.SetPos(150);
  EXPECT_EQ(slider.Pos(), 100);
  EXPECT_EQ(slider.ThumbX(), 102);
  EXPECT_EQ(bar->GetRow(0)[0], LEFT);
  EXPECT_EQ(bar->GetRow(0)[50], CENTRE);
  EXPECT_EQ(bar->GetRow(0)[101], RIGHT);

  slider.SetPos(50);  // 51 pixels filled: caps never reach the right end
  EXPECT_EQ(bar->GetRow(0)[0], LEFT);
  EXPECT_EQ(bar->GetRow(0)[50], CENTRE);
  EXPECT_EQ(bar->GetRow(0)[51], COLOUR_KEY);
  EXPECT_EQ(bar->GetRow(0)[101], COLOUR_KEY);

  slider.SetPos(-3);
  EXPECT_EQ(slider.Pos(), 0);
  for (int x = 0; x < 102; ++x) ASSERT_EQ(bar->GetRow(0)[x], COLOUR_KEY) << x;

  EXPECT_FALSE(slider.SetRange(5, 5));
  EXPECT_TRUE(slider.SetRange(0, 10));
}

TEST(SkinSliderTest, ClickAndDragWithClamping) {
  ThemeFolder theme("slider_fixture");
  SaveSliderPictures(theme);
  TreeHost host;
  SkinSlider slider;
  PosLog log;
  slider.Create(&host.root, RECT{20, 30, 0, 0});
  slider.listener = &log;
  // The bar starts 8 pixels into the slider (x 28 in the window).
  struct Step {
    uint32_t msg;
    int x;
    int32_t pos;
    bool dragging;
  };
  const Step steps[] = {
      {WM_LBUTTONDOWN, 28 + 51, 50, true},   // the thumb jumps under the mouse: a drag
      {WM_MOUSEMOVE, 28 + 76, 74, true},     // 76 / 102 * 100
      {WM_MOUSEMOVE, 400, 100, true},        // clamped at both ends
      {WM_MOUSEMOVE, -50, 0, true},
      {WM_LBUTTONUP, -50, 0, false},
      {WM_MOUSEMOVE, 28 + 90, 0, false},     // no drag without the button
      {WM_LBUTTONDOWN, 28 + 101, 99, true},
      {WM_LBUTTONUP, 28 + 101, 99, false},
      {WM_LBUTTONDOWN, 28 + 102, 99, false}, // past the bar: nothing
  };
  for (const Step& s : steps) {
    host.Mouse(s.msg, s.x, 36);
    EXPECT_EQ(slider.Pos(), s.pos) << s.msg << " at x " << s.x;
    EXPECT_EQ(slider.Dragging(), s.dragging) << s.msg << " at x " << s.x;
  }
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(log.seen, (std::vector<int32_t>{50, 74, 100, 0, 99}));
}

// ---- Scroll bar ----

// v_Thumb.bmp: three 8-pixel columns (normal, hover, pressed), 20 rows: top
// 5 rows, 10 middle rows, bottom 5 rows, each band its own shade per column.
OwnedSurface MakeThumbSource() {
  auto s = MakeSolid(24, 20, 0);
  for (int col = 0; col < 3; ++col) {
    const RECT top{col * 8, 0, col * 8 + 8, 5}, mid{col * 8, 5, col * 8 + 8, 15}, bottom{col * 8, 15, col * 8 + 8, 20};
    s->Fill(uint16_t(0x1000 * (col + 1) + 1), &top);
    s->Fill(uint16_t(0x1000 * (col + 1) + 2), &mid);
    s->Fill(uint16_t(0x1000 * (col + 1) + 3), &bottom);
  }
  return s;
}

TEST(SkinScrollBarTest, ThumbLengthPlaceAndPicture) {
  ThemeFolder theme("scroll_fixture");
  ASSERT_TRUE(theme.Save("v_Thumb.bmp", MakeThumbSource().get()));
  TreeHost host(300, 260);
  SkinScrollBar bar;
  bar.Create(&host.root, RECT{100, 20, 108, 220});  // 200 high

  struct Case {
    int32_t total, visible, pos;
    int32_t length, top;
  };
  const Case cases[] = {
      {100, 100, 0, 0, 0},      // everything visible: no thumb
      {1000, 1, 0, 12, 0},      // never shorter than 12
      {100, 20, 40, 40, 80},
      {100, 20, 80, 40, 160},   // last page
      {100, 20, 500, 40, 160},  // past the end: still on the bar
      {100, 20, -5, 40, 0},
  };
  for (const Case& c : cases) {
    bar.SetScrollInfo(c.total, c.visible, c.pos);
    EXPECT_EQ(bar.ThumbLength(), c.length) << c.total << "/" << c.visible << "/" << c.pos;
    EXPECT_EQ(bar.ThumbTop(), c.top) << c.total << "/" << c.visible << "/" << c.pos;
    EXPECT_EQ(bar.Thumb() != nullptr && bar.Thumb()->IsValid(), c.length > 0);
  }

  // The 40-row thumb: 5 top rows, 30 middle rows repeated from the source's
  // middle, the source's last 5 rows.
  bar.SetScrollInfo(100, 20, 0);
  ISurface* t = bar.Thumb();
  ASSERT_EQ(t->GetHeight(), 40);
  EXPECT_EQ(t->GetWidth(), 8);
  for (int y = 0; y < 40; ++y) {
    const uint16_t want = y < 5 ? 0x1001 : y < 35 ? 0x1002 : 0x1003;
    ASSERT_EQ(t->GetRow(y)[3], want) << "row " << y;
  }
  // Hovered and pressed looks come from the second and third columns.
  host.Mouse(WM_MOUSEMOVE, 104, 30);
  EXPECT_EQ(bar.Thumb()->GetRow(0)[0], 0x2001);
  host.Mouse(WM_LBUTTONDOWN, 104, 30);
  EXPECT_EQ(bar.Thumb()->GetRow(20)[0], 0x3002);
  host.Mouse(WM_LBUTTONUP, 104, 30);
  host.Leave();
  EXPECT_EQ(bar.Thumb()->GetRow(39)[0], 0x1003);
}

TEST(SkinScrollBarTest, PagingAndDraggingReportTheFraction) {
  ThemeFolder theme("scroll_fixture");
  ASSERT_TRUE(theme.Save("v_Thumb.bmp", MakeThumbSource().get()));
  TreeHost host(300, 260);
  SkinScrollBar bar;
  std::vector<float> reported;
  bar.Create(&host.root, RECT{100, 20, 108, 220});
  bar.owner = [&](float f) { reported.push_back(f); };
  bar.SetScrollInfo(100, 20, 0);

  struct Step {
    uint32_t msg;
    int y;          // window y; the bar starts at 20
    int32_t top;    // thumb top afterwards
  };
  const Step steps[] = {
      {WM_LBUTTONDOWN, 20 + 120, 100},  // a press on the track centres the thumb there
      {WM_LBUTTONUP, 20 + 120, 100},
      {WM_LBUTTONDOWN, 20 + 5, 0},      // near the top: clamped to 0
      {WM_MOUSEMOVE, 20 + 100, 80},     // dragging
      {WM_MOUSEMOVE, 20 + 199, 160},    // to the bottom
      {WM_MOUSEMOVE, 20 + 400, 160},    // outside the bar: not followed
      {WM_LBUTTONUP, 20 + 400, 160},
      {WM_MOUSEMOVE, 20 + 50, 160},     // hovering only
  };
  for (const Step& s : steps) {
    host.Mouse(s.msg, 104, s.y);
    EXPECT_EQ(bar.ThumbTop(), s.top) << s.msg << " at y " << s.y;
  }
  EXPECT_EQ(reported, (std::vector<float>{100.f / 160, 100.f / 160, 0.f, 0.5f, 1.f}));
  EXPECT_EQ(GetCapture(), nullptr);
}

// ---- Alpha button ----

class LoggingPanel : public Control {
 public:
  std::vector<uint32_t> seen;

 protected:
  int32_t OnMessage(uint32_t msg, uintptr_t, intptr_t, int*) override {
    seen.push_back(msg);
    return 0;
  }
};

TEST(AlphaSkinButtonTest, LooksAndMessagesThePanelStillSees) {
  TreeHost host;
  XAlphaBitmap strip;
  ASSERT_TRUE(strip.Create(200, 20));
  const uint16_t looks[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 200; ++x) strip.GetRow(y)[x] = looks[x / 50];
    std::fill_n(strip.GetAlphaRow(y), 200, uint8_t(255));
  }
  LoggingPanel panel;
  panel.Create(&host.root, RECT{0, 0, 200, 150});
  AlphaSkinButton button;
  button.Create(&panel, RECT{40, 40, 0, 0});
  ASSERT_EQ(button.SetImages(strip.GetSurface(), 4), 1);
  EXPECT_EQ(*button.GetRect(), (RECT{40, 40, 90, 60}));

  auto look = [&] {
    host.root.Invalidate();
    host.Paint();
    return host.Pixel(45, 45);
  };
  EXPECT_EQ(look(), 0xF800);
  host.Mouse(WM_MOUSEMOVE, 50, 50);
  EXPECT_EQ(look(), 0x07E0);
  panel.seen.clear();
  host.Mouse(WM_LBUTTONDOWN, 50, 50);
  EXPECT_EQ(look(), 0x001F);
  host.Mouse(WM_LBUTTONUP, 50, 50);
  host.Pump();
  ASSERT_EQ(host.window.posted.size(), 1u);
  EXPECT_EQ(host.window.posted[0].wParam, uintptr_t(&button));
  // The press was consumed; the release went on to the panel as well.
  auto saw = [&](uint32_t msg) { return std::count(panel.seen.begin(), panel.seen.end(), msg); };
  EXPECT_EQ(saw(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(saw(WM_LBUTTONUP), 1);

  button.SetControlEnabled(0);
  EXPECT_EQ(button.SourceX(), 150);
  EXPECT_EQ(look(), 0xFFFF);
}

// ---- Dialog frame ----

TEST(DialogFrameTest, TilesMiddleEdgesAndCorners) {
  // A 60 x 40 frame picture whose pixels name their own place: colour
  // (y << 6) | x, alpha x * 4.
  XAlphaBitmap frame;
  ASSERT_TRUE(frame.Create(60, 40));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      frame.GetRow(y)[x] = uint16_t((y << 6) | x);
      frame.GetAlphaRow(y)[x] = uint8_t(x * 4);
    }
  XAlphaBitmap target;
  BuildDialogFrameFrom(target, frame.GetSurface(), 120, 70);
  ASSERT_EQ(target.GetWidth(), 120);
  ASSERT_EQ(target.GetHeight(), 70);
  auto from = [&](int x, int y) {
    const uint16_t v = target.GetRow(y)[x];
    EXPECT_EQ(target.GetAlphaRow(y)[x], uint8_t((v & 63) * 4)) << x << "," << y;
    return POINT{v & 63, v >> 6};
  };
  struct Probe {
    int x, y;   // in the built frame
    int sx, sy; // where the picture's pixel comes from
  };
  const Probe probes[] = {
      {60, 40, 14, 14},    // middle block at (50, 30) from (4, 4)
      {100, 60, 4, 30},    // last middle block, overwritten by the bottom edge at y 60
      {110, 35, 14, 9},    // middle block (100, 30), cut to 20 wide
      {70, 2, 24, 2},      // top edge from (4, 0)
      {70, 65, 24, 35},    // bottom edge at y 60 from (4, 30)
      {1, 45, 1, 19},      // left edge 2 wide from (0, 4)
      {112, 45, 52, 19},   // right edge strip at x 112 from (52, 4)
      {0, 0, 0, 0},        // corners
      {7, 69, 7, 39},
      {110, 0, 50, 0},
      {119, 69, 59, 39},
  };
  for (const Probe& p : probes) {
    const POINT got = from(p.x, p.y);
    EXPECT_EQ(got.x, p.sx) << "at " << p.x << "," << p.y;
    EXPECT_EQ(got.y, p.sy) << "at " << p.x << "," << p.y;
  }
}

TEST(DialogFrameTest, MissingPictureStillMakesTheTarget) {
  ThemeFolder theme("frame_fixture");  // no dlgbk2.png there
  XAlphaBitmap target;
  ASSERT_TRUE(target.Create(10, 10));
  BuildDialogFrame(target, 80, 50);
  EXPECT_EQ(target.GetWidth(), 80);
  EXPECT_EQ(target.GetHeight(), 50);
}

}  // namespace
