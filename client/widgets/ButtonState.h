#pragma once
// The state machine both skinned buttons share. Bit 0 of state is "mouse
// over", bit 1 "pressed"; a click is a press and a release inside the button,
// and posts WM_CONTROL_CLICKED (wParam = the button) to the tree's window.
//
//   message          inside the button               outside
//   WM_MOUSEMOVE     over = 1; first time: hover      over = 0
//                    enter to the listener
//   WM_LBUTTONDOWN   pressed = 1, handled             state = 0
//   WM_LBUTTONUP     if pressed: click, state = over  nothing (stays pressed)
//   WM_MOUSEHOVER    over = 1
//   WM_MOUSELEAVE    state = 0, hover leave to the listener
//
// The plain button consumes the release, hover, leave and double click; the
// alpha button consumes only the press, so its panel sees the rest too.
#include <cstdint>

#include "client/widgets/IButtonListener.h"

class Control;

struct ButtonState {
  static constexpr uint32_t OVER = 1;
  static constexpr uint32_t PRESSED = 2;

  uint32_t state = 0;
  bool hoverNotified = false;

  // Applies one message; returns true when it is to be marked handled.
  // consumeAll: the plain button's rules, else the alpha button's.
  bool Apply(Control& button, IButtonListener* listener, uint32_t msg, intptr_t lParam, bool consumeAll);
};
