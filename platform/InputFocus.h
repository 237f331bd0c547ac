#pragma once
// Which window holds the mouse capture and the keyboard focus, and where the
// mouse is: the window thread's view of the pointer and keyboard, as the
// control tree asks for it (SetCapture, GetFocus, GetCursorPos). The OS
// window keeps the cursor position up to date; the capture also asks SDL to
// keep reporting the mouse while a button is held outside the window.
#include "interfaces/WinGeometry.h"
#include "interfaces/WindowHandle.h"

// The window with the capture, or null (also once that window is gone).
HWND GetCapture();
// Gives the capture to window; returns the previous holder.
HWND SetCapture(HWND window);
void ReleaseCapture();

// The window with the keyboard focus, or null (also once that window is gone).
HWND GetFocus();
// Gives the focus to window (null: nobody); returns the previous holder.
HWND SetFocus(HWND window);
// A window going away stops holding the focus or the capture, so neither
// keeps a handle to a window that no longer exists.
void ForgetInputWindow(HWND window);

// Far outside every window: where the cursor counts as being after it left.
constexpr POINT CURSOR_OUTSIDE{-32768, -32768};
// The last mouse position in window coordinates (logical 800 x 600), or
// CURSOR_OUTSIDE while the mouse is outside the window.
POINT GetCursorPos();
// Called by the OS window for every mouse event and when the mouse leaves.
void NoteCursorPos(int x, int y);
void NoteCursorLeft();

// Modifier keys held right now (Ctrl+C and friends, Shift selections).
bool IsControlKeyDown();
bool IsShiftKeyDown();

// What only the OS window's system can do: keep reporting the mouse while a
// button is held outside the window, and tell the modifier keys held. The
// OS window installs it when it opens. Without one (the computer player and
// the server, which have message windows but no screen) the capture is the
// control tree's alone and no modifier key is held, so those programs need
// no windowing library.
struct InputDevice {
  void (*captureMouse)(bool hold);
  bool (*controlDown)();
  bool (*shiftDown)();
};
void SetInputDevice(const InputDevice* device);
