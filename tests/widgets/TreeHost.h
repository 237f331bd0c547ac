#pragma once
// A control tree as the client hosts it: a platform window on a message queue
// with a manual clock, whose procedure hands every message to the root first,
// and a root control with its canvas from the real drawing library.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "client/widgets/Control.h"
#include "platform/InputFocus.h"
#include "platform/ManualClock.h"
#include "platform/Window.h"
#include "platform/WindowDc.h"
#include "platform/WindowMessages.h"

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

class HostWindow : public Window {
 public:
  using Window::Window;
  ~HostWindow() override { Destroy(); }
  Control* root = nullptr;
  std::vector<Message> posted;  // messages the controls posted to the window

 protected:
  intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
    if (root) root->HandleMessage(m, w, l);
    if (m == WM_CONTROL_CLICKED || m == WM_SEND_CHAT_LINE) posted.push_back(Message{this, m, w, l});
    return Window::WindowProc(m, w, l);
  }
};

// A root that paints its whole area in one colour before its children.
class RootControl : public Control {
 public:
  uint16_t background = 0x0000;

 protected:
  int32_t Draw(ICanvas* canvas) override {
    RECT r = GetLocalRect();
    canvas->Fill(background, &r);
    return 0;
  }
};

struct TreeHost {
  explicit TreeHost(int w = 200, int h = 150) {
    EXPECT_TRUE(window.Create());
    window.root = &root;
    root.CreateInWindow(&window, RECT{0, 0, w, h});
    EXPECT_NE(root.GetCanvas(), nullptr) << "libCanvas.so beside the test program";
    SetFocus(&window);
  }
  ~TreeHost() {
    window.root = nullptr;
    ReleaseCapture();
    SetFocus(nullptr);
  }
  // Sends a mouse message at (x, y) through the window, as the OS window does;
  // the cursor position follows the mouse.
  void Mouse(uint32_t msg, int x, int y, uintptr_t flags = 0) {
    if (msg != WM_MOUSELEAVE && msg != WM_MOUSEHOVER) NoteCursorPos(x, y);
    window.SendMessage(msg, flags, MakePointParam(x, y));
  }
  void Leave() {
    NoteCursorLeft();
    window.SendMessage(WM_MOUSELEAVE, 0, 0);
  }
  void Key(uintptr_t vk) { window.SendMessage(WM_KEYDOWN, vk, 1); }
  void Char(uint8_t c) { window.SendMessage(WM_CHAR, c, 1); }
  void Paint() { root.Paint(root.GetCanvas()); }
  uint16_t Pixel(int x, int y) { return root.GetCanvas()->GetRow(y)[x]; }
  // Dispatches what the controls posted and the timers that are due.
  void Pump() { queue.PumpPending(); }

  ManualClock clock;
  MessageQueue queue{clock};
  HostWindow window{queue};
  RootControl root;
};
