#pragma once
// A panel the player drags around the window with the left button: a press
// inside starts the drag (with the mouse capture), every move moves the panel
// by the mouse's step, kept inside its parent (its bottom at least 18 pixels
// above the parent's bottom), and the release or hiding the panel ends it.
// Derived panels pass the messages they do not consume on to OnMessage here.
#include <cstdint>

#include "client/widgets/Control.h"

class MovablePanel : public Control {
 public:
  // The strip at the parent's bottom the panel never covers.
  static constexpr int32_t kBottomMargin = 18;

  bool Dragging() const { return dragging_ != 0; }

 protected:
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  void OnVisibleChanged(int visible) override;

 private:
  void ReleaseCapture();
  int dragging_ = 0;
  int32_t lastX_ = 0;  // window coordinates of the last drag step
  int32_t lastY_ = 0;
};
