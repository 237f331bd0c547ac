#pragma once
// A window object: a message target on the window thread with a window
// procedure, reachable through its WindowHandle from any thread (post only).
// Windows form a tree through their parent; the one OS window (OsWindow)
// delivers its input to the window it is told.
#include <cstdint>
#include <string>

#include "interfaces/WindowHandle.h"
#include "platform/MessageQueue.h"
#include "platform/WindowMessages.h"

class Window : public WindowHandle {
 public:
  explicit Window(MessageQueue& queue);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Any thread: queue a message for this window (false once destroyed).
  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // Window thread: calls the window procedure directly and returns its answer.
  intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  // Registers the window and sends WM_CREATE (answer -1 from the procedure
  // fails the creation). controlId is the child id (e.g. 10).
  bool Create(Window* parent = nullptr, int controlId = 0);
  // Sends WM_DESTROY then WM_NCDESTROY, kills the window's timers and drops
  // its queued messages. Children are destroyed first. Safe to call twice.
  void Destroy();
  bool IsAlive() const { return alive_; }

  Window* Parent() const { return parent_; }
  int ControlId() const { return controlId_; }
  MessageQueue& Queue() const { return queue_; }

  bool SetTimer(uintptr_t id, uint32_t periodMs);
  bool KillTimer(uintptr_t id);

  // Window text (GBK), as SetWindowText / GetWindowText.
  void SetText(const std::string& gbk) { text_ = gbk; }
  const std::string& Text() const { return text_; }

  // What the procedure answers for messages it does not handle; WM_CLOSE
  // destroys the window, as the default procedure does.
  intptr_t DefaultProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

 protected:
  virtual intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam);

 private:
  friend class MessageQueue;
  MessageQueue& queue_;
  Window* parent_ = nullptr;
  Window* firstChild_ = nullptr;
  Window* nextSibling_ = nullptr;
  int controlId_ = 0;
  bool alive_ = false;
  bool destroying_ = false;
  std::string text_;
};

// The Windows-style calls on handles. A handle that is not a live platform
// Window gives false / 0.
bool PostMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
intptr_t SendMessage(HWND window, uint32_t message, uintptr_t wParam, intptr_t lParam);
bool SetTimer(HWND window, uintptr_t id, uint32_t periodMs);
bool KillTimer(HWND window, uintptr_t id);
bool IsWindow(HWND window);
// The platform Window behind a handle, or null.
Window* WindowFromHandle(HWND window);
