#pragma once
// A control tree of the window's size on the real drawing library, run from
// the program directory so the panels find the asset pack's pictures, with
// the bottom of the game window behind them (felt above the message bar).
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TreeHost.h"
#include "client/widgets/XBitmap.h"
#include "platform/Files.h"

class Backdrop : public Control {
 public:
  XBitmap bar;
  std::vector<uintptr_t> finished;  // wParam of each WM_ANIMATION_FINISHED seen

 protected:
  int OnCreate() override {
    bar.LoadFile("image\\theme\\MessageBkgnd.bmp");
    return 1;
  }
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t, int*) override {
    if (msg == WM_ANIMATION_FINISHED) finished.push_back(wParam);
    return 0;
  }
  int32_t Draw(ICanvas* canvas) override {
    const RECT felt{0, 0, 800, 516};
    canvas->Fill(0x2B05, &felt);  // the table's green
    if (ISurface* s = bar.GetSurface(); s && s->IsValid()) canvas->Blit(0, 516, s, BLIT_COPY);
    return 0;
  }
};

class ChatFixture : public ::testing::Test {
 protected:
  ChatFixture() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(ProgramDirectory());
  }
  ~ChatFixture() override { std::filesystem::current_path(previous_); }
  void SetUp() override { backdrop.Create(&host.root, RECT{0, 0, 800, 600}); }
  void Click(int x, int y) {
    host.Mouse(WM_MOUSEMOVE, x, y);
    host.Mouse(WM_LBUTTONDOWN, x, y);
    host.Mouse(WM_LBUTTONUP, x, y);
    host.Pump();
  }
  void Frame() { host.window.SendMessage(WM_TIMER, FRAME_TIMER_ID, 0); }
  void PaintAll() {
    host.root.Invalidate();
    host.Paint();
  }

  std::filesystem::path previous_;
  TreeHost host{800, 600};
  Backdrop backdrop;
};
