// A panel of every widget drawn headless and compared pixel for pixel with
// tests/widgets/ref/widget_panel.png: a dialog-frame background, a title, a
// button, a slider, a scroll bar, an edit box with mixed Chinese and Latin
// text, a selection and the caret, and wrapped text. The pictures are made
// here, so the reference does not move with the asset pack. After a
// deliberate change, scripts/update-widget-refs.sh writes it again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <SDL.h>

#include "SurfaceFixtures.h"
#include "TreeHost.h"
#include "client/widgets/CMyEdit.h"
#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/SkinScrollBar.h"
#include "client/widgets/SkinSlider.h"
#include "client/widgets/TextBitmap.h"
#include "platform/Gbk.h"
#include "platform/OsWindow.h"
#include "platform/PngWriter.h"
#include "tests/support/ScreenCompare.h"

namespace {

constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

uint16_t g_refPixel = 0;
const DeviceContext g_ref{&g_refPixel, 1, 1, 2, nullptr, nullptr};

// A framed box: border colour around a fill.
void Box(ISurface* s, RECT r, uint16_t border, uint16_t fill) {
  s->Fill(border, &r);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  s->Fill(fill, &inner);
}

// The dialog frame picture, 64 x 46: a light rim (the left 2, top 4, right
// 8 and bottom 10 pixels the frame builder takes as edges) around a dark
// translucent middle, with a soft shadow on the right and bottom.
void MakeFramePicture(XAlphaBitmap& frame) {
  frame.Create(64, 46);
  for (int y = 0; y < 46; ++y) {
    uint16_t* row = frame.GetRow(y);
    uint8_t* alpha = frame.GetAlphaRow(y);
    for (int x = 0; x < 64; ++x) {
      const bool shadow = x >= 61 || y >= 43;
      const bool rim = x < 2 || y < 2 || x >= 58 || y >= 39;
      row[x] = shadow ? Rgb(10, 20, 30) : rim ? Rgb(120, 170, 220) : Rgb(24, 48, 80);
      alpha[x] = shadow ? 96 : rim ? 255 : 224;
    }
  }
}

class SamplePanel : public MovablePanel {
 public:
  XAlphaBitmap background;
  TextBitmap title;

 protected:
  int OnCreate() override {
    XAlphaBitmap frame;
    MakeFramePicture(frame);
    const RECT r = GetLocalRect();
    BuildDialogFrameFrom(background, frame.GetSurface(), r.right, r.bottom);
    title.Create(&g_ref, r.right - 16, 16);
    title.dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体"), 700));
    title.dc.SetBkMode(TEXT_TRANSPARENT);
    title.dc.SetTextColor(TextRgb(255, 230, 140));
    const char* text = GbkText("设置 Settings");
    title.dc.TextOut(0, 2, text, int32_t(std::strlen(text)));
    return 1;
  }
  int32_t Draw(ICanvas* canvas) override {
    const RECT w = WindowRect();
    DrawAlphaImage(canvas, w.left, w.top, background.GetSurface(), 0);
    canvas->Blit(w.left + 8, w.top + 6, title.GetSurface(), BLIT_KEYED);
    return 0;
  }
};

// Wrapped text in a control of its own, drawn through DrawWrapped.
class WrappedText : public Control {
 public:
  TextBitmap text;

 protected:
  int OnCreate() override {
    const RECT r = GetLocalRect();
    text.Create(&g_ref, r.right, r.bottom);
    text.dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体")));
    text.dc.SetBkMode(TEXT_TRANSPARENT);
    text.dc.SetTextColor(TextRgb(255, 255, 255));
    const std::string s = Utf8ToGbk("红球进袋得1分，黑球7分。Pot the reds, then the colours: 147 is a maximum break!");
    text.DrawWrapped(s.c_str(), int32_t(s.size()), nullptr, 0, 2);
    return 1;
  }
  int32_t Draw(ICanvas* canvas) override {
    const RECT w = WindowRect();
    canvas->Blit(w.left, w.top, text.GetSurface(), BLIT_KEYED);
    return 0;
  }
};

void SaveThemePictures(const ThemeFolder& theme) {
  auto groove = MakeSolid(124, 10, 0);
  Box(groove.get(), RECT{0, 0, 124, 10}, Rgb(90, 110, 130), Rgb(16, 24, 32));
  theme.Save("slider_bk.bmp", groove.get());
  auto thumb = MakeSolid(10, 18, 0);
  Box(thumb.get(), RECT{0, 0, 10, 18}, Rgb(60, 60, 60), Rgb(230, 230, 230));
  theme.Save("Thumb.bmp", thumb.get());
  theme.Save("slider_left.bmp", MakeSolid(4, 8, Rgb(255, 160, 40)).get());
  theme.Save("slider_center.bmp", MakeSolid(10, 8, Rgb(255, 200, 60)).get());
  theme.Save("slider_right.bmp", MakeSolid(4, 8, Rgb(255, 160, 40)).get());
  auto v = MakeSolid(30, 20, 0);
  const uint16_t looks[3] = {Rgb(120, 150, 190), Rgb(160, 190, 230), Rgb(90, 110, 150)};
  for (int c = 0; c < 3; ++c) Box(v.get(), RECT{c * 10, 0, c * 10 + 10, 20}, Rgb(40, 50, 70), looks[c]);
  theme.Save("v_Thumb.bmp", v.get());
}

TEST(WidgetScreenshot, PanelMatchesTheReferencePicture) {
  ThemeFolder theme("screenshot_fixture");
  SaveThemePictures(theme);
  TreeHost host(320, 240);
  OsWindow os{host.queue};
  ASSERT_TRUE(os.Open("widgets")) << SDL_GetError();
  host.root.background = Rgb(0, 90, 40);  // the table's green

  SamplePanel panel;
  panel.Create(&host.root, RECT{16, 12, 304, 222});

  auto strip = MakeStrip(64, 22, {0, 0, 0, 0});
  const uint16_t faces[4] = {Rgb(60, 120, 200), Rgb(90, 160, 240), Rgb(40, 80, 150), Rgb(110, 110, 110)};
  for (int k = 0; k < 4; ++k) Box(strip.get(), RECT{k * 64, 0, k * 64 + 64, 22}, Rgb(230, 240, 255), faces[k]);
  SkinButton button;
  button.Create(&panel, RECT{16, 32, 0, 0});
  button.SetImages(strip.get(), 4);
  SkinButton hovered;
  hovered.Create(&panel, RECT{88, 32, 0, 0});
  hovered.SetImages(strip.get(), 4);
  SkinButton disabled;
  disabled.Create(&panel, RECT{160, 32, 0, 0});
  disabled.SetImages(strip.get(), 4);
  disabled.SetControlEnabled(0);

  SkinSlider slider;
  slider.Create(&panel, RECT{16, 66, 0, 0});
  slider.SetPos(62);

  CMyEdit edit;
  edit.Create(&panel, RECT{16, 96, 250, 112});
  edit.SetColours(Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(51, 102, 204));
  edit.SetText(GbkText("打进粉球 pink ball 6分"));
  edit.Focus();
  edit.SetText(GbkText("打进粉球 pink ball 6分"));
  SDL_SetModState(KMOD_LSHIFT);
  for (int i = 0; i < 4; ++i) host.Key(VK_LEFT);
  SDL_SetModState(KMOD_NONE);

  WrappedText wrapped;
  wrapped.Create(&panel, RECT{16, 122, 250, 200});

  SkinScrollBar scroll;
  scroll.Create(&panel, RECT{262, 32, 272, 200});
  scroll.SetScrollInfo(120, 30, 45);

  host.Mouse(WM_MOUSEMOVE, 16 + 88 + 10, 12 + 32 + 10);  // over the second button
  host.root.Invalidate();
  host.Paint();

  ICanvas* canvas = host.root.GetCanvas();
  ExpectSameAsReference(canvas->GetRow(0), 320, 240, canvas->GetDesc()->pitch,
                        std::filesystem::absolute("../widget_panel.png"),
                        std::filesystem::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / "widget_panel.png");
}

}  // namespace
