/*
 * Tracks the capture, the focus, the cursor position and the input device in plain variables
 * without a lock. Queries for the two windows pass through Alive, so a destroyed window reads as
 * null, and the optional device is tested before each use.
 */
#include "platform/InputFocus.h"

#include "platform/Window.h"

namespace {
// Window thread only, like the Windows calls these stand for.
HWND g_capture = nullptr;
HWND g_focus = nullptr;
POINT g_cursor = CURSOR_OUTSIDE;
const InputDevice* g_device = nullptr;

HWND Alive(HWND window) { return window && IsWindow(window) ? window : nullptr; }
}  // namespace

HWND GetCapture() { return Alive(g_capture); }

HWND SetCapture(HWND window) {
  HWND previous = GetCapture();
  g_capture = window;
  if (window && g_device) g_device->captureMouse(true);
  return previous;
}

void ReleaseCapture() {
  // Tests the stored handle, not GetCapture, so the device lets go even when the window is already
  // gone.
  if (g_capture && g_device) g_device->captureMouse(false);
  g_capture = nullptr;
}

HWND GetFocus() { return Alive(g_focus); }

HWND SetFocus(HWND window) {
  HWND previous = GetFocus();
  g_focus = window;
  return previous;
}

void ForgetInputWindow(HWND window) {
  if (!window) return;
  if (g_focus == window) g_focus = nullptr;
  if (g_capture == window) ReleaseCapture();
}

POINT GetCursorPos() { return g_cursor; }

void NoteCursorPos(int x, int y) { g_cursor = POINT{x, y}; }

void NoteCursorLeft() { g_cursor = CURSOR_OUTSIDE; }

bool IsControlKeyDown() { return g_device && g_device->controlDown(); }

bool IsShiftKeyDown() { return g_device && g_device->shiftDown(); }

// Only the pointer is kept, so the device must outlive its use here.
void SetInputDevice(const InputDevice* device) { g_device = device; }
