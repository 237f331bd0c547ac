/*
 * Turns mouse messages into the over and pressed bits of a button, tells the listener about
 * entering and leaving, and posts the click. Apply repaints only when the bits have changed.
 */
#include "client/widgets/ButtonState.h"

#include "client/widgets/Control.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

bool ButtonState::Apply(Control& button, IButtonListener* listener, uint32_t msg, intptr_t lParam, bool consumeAll) {
  const RECT r = button.WindowRect();
  const int x = PointParamX(lParam), y = PointParamY(lParam);
  // The right and bottom edges are exclusive: with left 10 and right 20, x = 19 hits and x = 20
  // misses, so two adjoining buttons never both match.
  const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
  const uint32_t before = state;
  bool handled = false;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (inside) {
        state |= OVER;
        // Moves repeat while the mouse stays inside, so the flag limits OnHoverEnter to one call
        // until WM_MOUSELEAVE clears it.
        if (!hoverNotified) {
          hoverNotified = true;
          if (listener) listener->OnHoverEnter(&button);
        }
      } else {
        state &= ~OVER;
      }
      break;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click: it is a
    // press like the first, so a second click within the double-click time
    // clicks again.
    case WM_LBUTTONDBLCLK:
      if (inside) {
        state |= PRESSED;
        handled = true;
      } else {
        state = 0;
      }
      break;
    case WM_LBUTTONUP:
      if ((state & PRESSED) && inside) {
        if (HWND hwnd = button.GetHwnd()) ::PostMessage(hwnd, WM_CONTROL_CLICKED, uintptr_t(&button), 0);
        state = OVER;
        handled = consumeAll;
      }
      break;
    case WM_MOUSEHOVER:
      state |= OVER;
      handled = consumeAll;
      break;
    case WM_MOUSELEAVE:
      state = 0;
      handled = consumeAll;
      hoverNotified = false;
      if (listener) listener->OnHoverLeave(&button);
      break;
    default: break;
  }
  if (state != before) button.Invalidate();
  return handled;
}
