#pragma once
// A control tree of the client's full window size over a table wallpaper,
// run in the program directory beside the test (the picture pack is linked
// there), and the exact screenshot comparison of the panel tests: a region
// of the canvas against tests/panels/ref/<name>.png.
// CUEVORA_UPDATE_REFS=1 (scripts/update-panel-refs.sh) writes the
// references again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TreeHost.h"
#include "client/widgets/UiImage.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/PngWriter.h"
#include "tests/support/ScreenCompare.h"

// The root of the panel tests: the table wallpaper under the panels.
class WallpaperRoot : public Control {
 public:
  UiImage wallpaper;

 protected:
  int32_t Draw(ICanvas* canvas) override {
    RECT r = GetLocalRect();
    canvas->Fill(0x0180, &r);
    wallpaper.Draw(canvas, 0, 75, 0);
    return 0;
  }
};

struct PanelHost {
  PanelHost() : previous(std::filesystem::current_path()) {
    // The pictures are named relative to the program directory.
    SetCurrentDirectory(ProgramDirectoryGbk());
    EXPECT_TRUE(window.Create());
    window.root = &root;
    root.CreateInWindow(&window, RECT{0, 0, 800, 600});
    EXPECT_NE(root.GetCanvas(), nullptr) << "libCanvas.so beside the test program";
    root.wallpaper.Load(GbkText("image\\desk\\1.jpg"));
    SetFocus(&window);
  }
  ~PanelHost() {
    window.root = nullptr;
    ReleaseCapture();
    SetFocus(nullptr);
    std::filesystem::current_path(previous);
  }
  void Mouse(uint32_t msg, int x, int y) {
    NoteCursorPos(x, y);
    window.SendMessage(msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
  }
  void Click(int x, int y) {
    Mouse(WM_MOUSEMOVE, x, y);
    Mouse(WM_LBUTTONDOWN, x, y);
    Mouse(WM_LBUTTONUP, x, y);
    Pump();
  }
  void Frame() { window.SendMessage(WM_TIMER, FRAME_TIMER_ID, 0); }
  void Paint() {
    root.GetCanvas()->MarkAllDirty();
    root.Paint(root.GetCanvas());
  }
  void Pump() { queue.PumpPending(); }
  uint16_t Pixel(int x, int y) { return root.GetCanvas()->GetRow(y)[x]; }

  // Compares the area of the canvas with ref/<name>.png, exactly.
  void ExpectScreen(const std::string& name, RECT area) {
    Paint();
    ICanvas* canvas = root.GetCanvas();
    ASSERT_NE(canvas, nullptr);
    ExpectSameAsReference(canvas->GetRow(area.top) + area.left, area.right - area.left, area.bottom - area.top,
                          canvas->GetDesc()->pitch,
                          RenderingPath("panel-" + name),
                          std::filesystem::path(CUEVORA_PANEL_REFS) / (name + ".png"));
  }

  std::filesystem::path previous;
  ManualClock clock;
  MessageQueue queue{clock};
  HostWindow window{queue};
  WallpaperRoot root;
};
