#pragma once
// The one OS window (SDL2) that hosts the program's window objects. It turns
// SDL events into Windows-style messages for the window objects (mouse with
// packed points in logical 800 x 600 coordinates, keys with virtual-key codes,
// typed text as GBK WM_CHAR bytes, close as WM_CLOSE), is the message queue's
// event source (one wait covers native events and posted messages), and shows
// the back buffer through a streaming texture, dirty rectangles only.
// Works headless with SDL's dummy video driver.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/BackBuffer.h"
#include "platform/EventSource.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

struct SDL_Cursor;
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

class OsWindow : public EventSource {
 public:
  explicit OsWindow(MessageQueue& queue, int width = 800, int height = 600);
  ~OsWindow() override;
  OsWindow(const OsWindow&) = delete;
  OsWindow& operator=(const OsWindow&) = delete;

  // Creates the (hidden) window and becomes the queue's event source.
  bool Open(const char* titleGbk);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  void SetTitle(const char* titleGbk);
  const std::string& TitleGbk() const { return titleGbk_; }
  void Show();
  void Hide();
  bool IsVisible() const;
  void Minimize();
  void Restore();
  void Raise();
  void SetBorderless(bool borderless);
  void Move(int x, int y);
  void CenterOnScreen();
  // The window shows the 800 x 600 picture at scale times its size (1..4); it
  // may also be resized or maximised freely: the picture is letter-boxed and
  // the mouse mapped back to picture coordinates.
  void SetScale(int scale);
  // 2 when the desktop holds the window twice over with room to spare
  // (HiDPI screens), else 1.
  int AutoScale() const;

  // Mouse, key, focus and paint messages go to the input target; WM_CLOSE to
  // the close target (the input target when none is set).
  // The input target also draws to the back buffer (GetDC gives it).
  void SetInputTarget(Window* window);
  void SetCloseTarget(Window* window) { closeTarget_ = window; }
  // Runs on every key message (WM_KEYDOWN, WM_KEYUP, WM_CHAR) before it is
  // queued; returning true swallows it. This is where the shell's keyboard
  // pre-translation goes.
  void SetKeyFilter(std::function<bool(const Message&)> filter) { keyFilter_ = std::move(filter); }
  // True for a point (logical coordinates) from which the window is dragged.
  void SetDragTest(std::function<bool(int x, int y)> test);

  // Whether a point in window pixels lies in the drag region.
  bool IsDragPoint(int windowX, int windowY) const;

  // Mouse capture (mouse messages keep coming while a button is held outside).
  void SetCapture(bool capture);
  // Hover and leave tracking: the next WM_MOUSEHOVER (once the pointer rests)
  // and WM_MOUSELEAVE (once it leaves); each request gives one notice.
  bool TrackMouse(bool hover, bool leave);
  // The last mouse position in logical coordinates.
  void CursorPos(int* x, int* y) const;
  // Shows cursor over the window (null: the system's default arrow). The
  // caller keeps the cursor alive while it is shown.
  void SetCursor(SDL_Cursor* cursor);
  // False on the headless video drivers, which show no mouse cursor.
  bool ShowsCursors() const { return window_ != nullptr && !ownWait_; }
  // Files dropped on the window since the last call, as GBK paths
  // (WM_DROPFILES announces them).
  std::vector<std::string> TakeDroppedFiles();

  BackBuffer& Buffer() { return buffer_; }
  DeviceContext* Dc() { return buffer_.Dc(); }
  // Copies the dirty rectangles to the screen (called after every dispatched
  // batch of messages).
  void Present();
  bool SaveScreenshot(const std::filesystem::path& path) const;

  // EventSource.
  void Wait(int timeoutMs, std::vector<Message>& out) override;
  void Wake() override;
  void AfterDispatch() override { Present(); }

  // Ends a wait on the own condition variable (dummy video driver).
  void WakeOwnWait();

  // Turns one SDL event into messages (exposed for tests).
  void Translate(const SDL_Event& event, std::vector<Message>& out);

 private:
  void Emit(std::vector<Message>& out, Window* target, uint32_t message, uintptr_t wParam, intptr_t lParam);
  uintptr_t MouseFlags() const;

  MessageQueue& queue_;
  int width_;
  int height_;
  BackBuffer buffer_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  uint32_t wakeEvent_ = 0;
  std::atomic<bool> wakePending_{false};
  // Video drivers without input of their own (dummy, offscreen) cannot block
  // in SDL's wait, which would poll every millisecond; there the wait blocks
  // on this condition variable instead and Wake signals it.
  bool ownWait_ = false;
  std::mutex wakeMutex_;
  std::condition_variable wakeCv_;
  bool wakeSignalled_ = false;
  std::string titleGbk_;
  Window* inputTarget_ = nullptr;
  Window* closeTarget_ = nullptr;
  std::function<bool(const Message&)> keyFilter_;
  std::function<bool(int, int)> dragTest_;
  bool trackHover_ = false;
  bool trackLeave_ = false;
  bool hoverDue_ = false;
  int mouseX_ = 0;
  int mouseY_ = 0;
  bool needFullPresent_ = true;
  std::vector<std::string> dropped_;
};
