#pragma once
// The game window: the one child of the shell, 800 x 600 at (0, 0), control
// id 10. It hosts the game object, offers every window message to its scene
// first, paints through the scene's canvas onto the back buffer of the OS
// window, drives the 16 ms frame tick and keeps the mouse cursor mode.
#include <cstdint>
#include <functional>

#include "client/match/SnookerGame.h"
#include "platform/Window.h"

class OsWindow;
struct SDL_Cursor;

class PlayWindow final : public Window {
 public:
  static constexpr int kControlId = 10;
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 600;
  // The most of the chat line that is sent at once.
  static constexpr size_t kChatLineBytes = 1024;

  // os: the OS window whose back buffer, mouse capture and hover tracking the
  // window uses; without one (tests of the message routing) nothing is drawn.
  explicit PlayWindow(MessageQueue& queue, OsWindow* os = nullptr);
  ~PlayWindow() override;

  SnookerGame& Game() { return game_; }
  // Requests to send the chat line received so far (Return anywhere).
  int ChatLineRequests() const { return chatLineRequests_; }
  // 2 aim, 3 hand (cue ball may go here), 4 forbidden, anything else normal.
  int CursorMode() const { return cursorMode_; }
  bool Tracking() const { return tracking_; }
  // The OS window drawn into; null without one.
  const OsWindow* Os() const { return os_; }
  // Leaves the frame tick to the caller (tests): set before Create.
  void SetManualFrames(bool manual) { manualFrames_ = manual; }

  // The top bar's menu button (shown by the program when it offers the start
  // panel) was clicked.
  std::function<void()> onMenu;

  // Where a click at (x, y) of the window goes: the top-left strip up to the
  // bar's buttons lets the click through to the shell, which drags the whole
  // program window.
  static intptr_t HitTest(int x, int y);

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void OnCreate();
  void SetCursorMode(int mode);
  // Hands the chat line to the match's chat; a line it takes leaves the box.
  void SendChatLine();

  OsWindow* os_;
  SnookerGame game_;
  bool destroying_ = false;
  bool tracking_ = false;
  bool manualFrames_ = false;
  int cursorMode_ = 1;
  // Normal, aim, hand and forbidden; null where the file is missing or damaged.
  SDL_Cursor* cursors_[4] = {};
  int chatLineRequests_ = 0;
};
