#pragma once
// The game window: the one child of the shell, 800 x 600 at (0, 0), control
// id 10. It hosts the game object and routes window messages to it.
#include <cstdint>

#include "client/match/SnookerGame.h"
#include "platform/Window.h"

class PlayWindow final : public Window {
 public:
  static constexpr int kControlId = 10;
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;

  explicit PlayWindow(MessageQueue& queue);
  ~PlayWindow() override;

  SnookerGame& Game() { return game_; }
  // Requests to send the chat line received so far (Return anywhere).
  int ChatLineRequests() const { return chatLineRequests_; }

  // Where a click at (x, y) of the window goes: the top-left strip lets the
  // click through to the shell, which drags the whole program window.
  static intptr_t HitTest(int x, int y);

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  SnookerGame game_;
  bool destroying_ = false;
  int chatLineRequests_ = 0;
};
