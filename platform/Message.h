#pragma once
// One queued window message.
#include <cstdint>

class Window;

struct Message {
  Window* window;    // target; null for thread messages such as WM_QUIT
  uint32_t message;  // WM_* number
  uintptr_t wParam;
  intptr_t lParam;
};
