#pragma once
// The device context a window draws to (GetDC): the OS window's back buffer
// for the window that receives its input. A window without one gets null, and
// a control tree in it then paints its canvas without presenting it.
#include "interfaces/DeviceContext.h"
#include "interfaces/WindowHandle.h"

HDC GetDC(HWND window);
// Window thread: makes dc the drawing target of window (null forgets it).
void SetWindowDc(HWND window, HDC dc);
