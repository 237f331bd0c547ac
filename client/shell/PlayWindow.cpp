#include "client/shell/PlayWindow.h"

#include "platform/WindowMessages.h"

PlayWindow::PlayWindow(MessageQueue& queue) : Window(queue) {}

PlayWindow::~PlayWindow() { Destroy(); }

intptr_t PlayWindow::HitTest(int x, int y) { return y <= 22 && x <= 619 ? HTTRANSPARENT : HTCLIENT; }

intptr_t PlayWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_NCHITTEST: return HitTest(PointParamX(lParam), PointParamY(lParam));
    case WM_SEND_CHAT_LINE:
      // The chat box and the chat send arrive with the message panels; until
      // then the request is only counted.
      ++chatLineRequests_;
      return 0;
    case WM_DESTROY: destroying_ = true; break;
    case WM_ERASEBKGND: return 1;  // the scene paints everything
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION: return 0;
    default: break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
