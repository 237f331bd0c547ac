#include "platform/InputFocus.h"

#include <SDL.h>

#include "platform/Window.h"

namespace {
// Window thread only, like the Windows calls these stand for.
HWND g_capture = nullptr;
HWND g_focus = nullptr;
POINT g_cursor = CURSOR_OUTSIDE;

HWND Alive(HWND window) { return window && IsWindow(window) ? window : nullptr; }
}  // namespace

HWND GetCapture() { return Alive(g_capture); }

HWND SetCapture(HWND window) {
  HWND previous = GetCapture();
  g_capture = window;
  // Without a video driver that supports it this fails quietly; the window
  // then simply gets no mouse messages from outside its area.
  if (window) SDL_CaptureMouse(SDL_TRUE);
  return previous;
}

void ReleaseCapture() {
  if (g_capture) SDL_CaptureMouse(SDL_FALSE);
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

bool IsControlKeyDown() { return (SDL_GetModState() & KMOD_CTRL) != 0; }

bool IsShiftKeyDown() { return (SDL_GetModState() & KMOD_SHIFT) != 0; }
