/*
 * Gives windows their life cycle, parent and child links, messages and timers. Posted messages go
 * to the queue, while sent ones run WindowProc before returning. Create links and registers the
 * window before WM_CREATE; Destroy takes down the children between WM_DESTROY and WM_NCDESTROY,
 * then unregisters and unlinks. The free functions do the same work from a handle.
 */
#include "platform/Window.h"

#include "platform/InputFocus.h"

Window::Window(MessageQueue& queue) : queue_(queue) {}

Window::~Window() {
  // During destruction messages reach Window's own WindowProc, not a derived override, so a class
  // that handles WM_DESTROY must be destroyed before its destructor runs.
  Destroy();
  ForgetInputWindow(this);
}

bool Window::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return queue_.Post(this, message, wParam, lParam);
}

intptr_t Window::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return WindowProc(message, wParam, lParam);
}

bool Window::Create(Window* parent, int controlId) {
  if (alive_) return false;
  parent_ = parent;
  controlId_ = controlId;
  if (parent_) {
    nextSibling_ = parent_->firstChild_;
    parent_->firstChild_ = this;
  }
  alive_ = true;
  destroying_ = false;
  queue_.RegisterWindow(this);
  // A handler refuses creation by returning -1, and the window is then taken down through the full
  // Destroy sequence.
  if (SendMessage(WM_CREATE, 0, 0) == -1) {
    Destroy();
    return false;
  }
  return true;
}

void Window::Destroy() {
  // The destroying_ flag stops a handler that calls Destroy again from restarting the teardown.
  if (!alive_ || destroying_) return;
  destroying_ = true;
  SendMessage(WM_DESTROY, 0, 0);
  while (firstChild_) {
    Window* child = firstChild_;
    child->Destroy();
    // Such a child returns early without unlinking itself; stepping past it keeps the loop from
    // running forever.
    if (firstChild_ == child) firstChild_ = child->nextSibling_;  // child was not alive
  }
  SendMessage(WM_NCDESTROY, 0, 0);
  ForgetInputWindow(this);
  queue_.UnregisterWindow(this);
  if (parent_) {
    // Walking the links themselves lets the first child be removed like any other.
    for (Window** link = &parent_->firstChild_; *link; link = &(*link)->nextSibling_) {
      if (*link == this) {
        *link = nextSibling_;
        break;
      }
    }
  }
  parent_ = nullptr;
  nextSibling_ = nullptr;
  alive_ = false;
}

bool Window::SetTimer(uintptr_t id, uint32_t periodMs) {
  if (!alive_) return false;
  queue_.SetTimer(this, id, periodMs);
  return true;
}

bool Window::KillTimer(uintptr_t id) { return queue_.KillTimer(this, id); }

intptr_t Window::DefaultProc(uint32_t message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) Destroy();
  return 0;
}

intptr_t Window::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefaultProc(message, wParam, lParam);
}

Window* WindowFromHandle(HWND window) {
  auto* w = dynamic_cast<Window*>(window);
  return w && w->IsAlive() ? w : nullptr;
}

bool PostMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return window && window->PostMessage(message, wParam, lParam);
}

intptr_t SendMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  Window* w = WindowFromHandle(window);
  return w ? w->SendMessage(message, wParam, lParam) : 0;
}

bool SetTimer(HWND window, uintptr_t id, uint32_t periodMs) {
  Window* w = WindowFromHandle(window);
  return w && w->SetTimer(id, periodMs);
}

bool KillTimer(HWND window, uintptr_t id) {
  Window* w = WindowFromHandle(window);
  return w && w->KillTimer(id);
}

bool IsWindow(HWND window) { return WindowFromHandle(window) != nullptr; }
