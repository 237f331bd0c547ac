/*
 * Turns mouse messages into panel moves: a press stores the mouse position, and each move shifts
 * the rectangle by the difference from it, then stores the new one. The dragging flag and the
 * capture are kept apart, so the capture can be given up while the drag stays on.
 */
#include "client/widgets/MovablePanel.h"

#include "platform/WindowMessages.h"

void MovablePanel::ReleaseCapture() {
  // Gives the capture up only when this panel is the one holding it, so another control's capture
  // stays.
  if (Site() && Parent() && Parent()->Children().Capture() == this) Site()->SetCapture(this, 0);
}

int32_t MovablePanel::OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) {
  const int32_t x = PointParamX(lParam), y = PointParamY(lParam);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      const RECT r = WindowRect();
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) {
        dragging_ = 1;
        lastX_ = x;
        lastY_ = y;
        if (Site()) Site()->SetCapture(this, 1);
      } else if (dragging_) {
        dragging_ = 0;
      }
      *handled = 1;
      break;
    }
    case WM_MOUSEMOVE:
      if (dragging_) {
        const RECT* cur = GetRect();
        RECT r{cur->left + x - lastX_, cur->top + y - lastY_, cur->right + x - lastX_, cur->bottom + y - lastY_};
        const int32_t w = r.right - r.left, h = r.bottom - r.top;
        int32_t pw = 0, ph = 0;
        if (Parent()) {
          RECT p = Parent()->GetLocalRect();
          pw = p.right;
          ph = p.bottom;
        }
        // In this order: the top rule last, so a panel too tall to fit ends
        // with its top at 0.
        if (r.bottom > ph - kBottomMargin) r.top = ph - kBottomMargin - h;
        // Right edge before left, so a panel wider than its parent ends with its left at 0.
        if (r.left + w > pw) r.left = pw - w;
        if (r.left < 0) r.left = 0;
        if (r.top < 0) r.top = 0;
        SetRectResize(RECT{r.left, r.top, r.left + w, r.top + h});
        // Stored even when an edge held the panel back, so it moves off as soon as the mouse turns
        // round.
        lastX_ = x;
        lastY_ = y;
      }
      *handled = 1;
      break;
    case WM_LBUTTONUP:
      dragging_ = 0;
      ReleaseCapture();
      *handled = 1;
      break;
    case WM_MOUSELEAVE:
      // The drag goes on: the next move over the window continues it.
      ReleaseCapture();
      break;
    default: break;
  }
  return 0;
}

void MovablePanel::OnVisibleChanged(int visible) {
  if (!visible) {
    dragging_ = 0;
    ReleaseCapture();
  }
}
