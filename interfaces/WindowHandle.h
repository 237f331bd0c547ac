#pragma once
// A window as the run-time libraries see it. The client's platform layer owns
// the real window; a library that was handed a window only posts messages to it
// (from any thread). Kept as a one-slot interface so that a library never
// needs the client's platform code to reach the client's message queue.
#include <cstdint>

struct WindowHandle {
  // Queues (message, wParam, lParam) for the window's thread; false when the
  // window is gone.
  virtual bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
};
using HWND = WindowHandle*;
