/*
 * Bridges one SDL window to a message queue in the style of Windows. Open builds the SDL window,
 * renderer and texture and registers the object as the queue's event source. From then on Wait
 * collects SDL events, Translate turns them into messages, and Emit filters and appends them for
 * the input or close target. Drawing goes the other way: the target paints into the back buffer,
 * and Present uploads the changed rectangles to the texture and shows it. Wake may be called while
 * another thread blocks in Wait, so the wait state is shared under a mutex or held in an atomic.
 */
#include "platform/OsWindow.h"

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/TextInput.h"
#include "platform/WindowDc.h"
#include "platform/PngWriter.h"

namespace {

// Upper limit of one sleep in Wait's own waiting mode, however long the caller asked for.
constexpr int kOwnWaitPumpMs = 100;

// Set in Open, so the thread that opens the window must also be the one that calls Wait.
std::thread::id g_eventThread;

// Events pushed from other threads (SDL_PushEvent) wake the own wait. Events
// SDL adds while the window thread pumps (such as its poll sentinel) must
// not, or the wait would never block.
int WakeOnPush(void* self, SDL_Event*) {
  // SDL runs an event watch on the thread that adds the event, so the current thread id tells a
  // foreign push from the window thread's own pumping.
  if (std::this_thread::get_id() != g_eventThread) static_cast<OsWindow*>(self)->WakeOwnWait();
  return 0;
}

// SDL key to Windows virtual-key code; 0 for keys the program never names.
uintptr_t VirtualKeyFor(SDL_Keycode key) {
  // SDL names letter keys by their lowercase character, virtual-key codes by the uppercase one:
  // SDLK_d is 3 past SDLK_a and gives 'D'.
  if (key >= SDLK_a && key <= SDLK_z) return uintptr_t('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return uintptr_t('0' + (key - SDLK_0));
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + uintptr_t(key - SDLK_F1);
  // Keypad 5 gives 0x61 + 4 = 0x65. Keypad 0 needs its own case below because SDL numbers it after
  // keypad 9, not before keypad 1.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return 0x61 + uintptr_t(key - SDLK_KP_1);
  switch (key) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return 0x60;
    default: return 0;
  }
}

// The character a key gives through TranslateMessage when SDL sends no text
// for it (control characters).
int ControlCharFor(SDL_Keycode key) {
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_TAB: return 0x09;
    case SDLK_ESCAPE: return 0x1B;
    default: return -1;
  }
}

// Decides which messages Emit shows to the key filter.
bool IsKeyMessage(uint32_t m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_CHAR; }

SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* self) {
  return static_cast<OsWindow*>(self)->IsDragPoint(area->x, area->y) ? SDL_HITTEST_DRAGGABLE : SDL_HITTEST_NORMAL;
}

// Without a video driver that supports it the capture fails quietly; the
// window then simply gets no mouse messages from outside its area.
const InputDevice kSdlInput{
    [](bool hold) { SDL_CaptureMouse(hold ? SDL_TRUE : SDL_FALSE); },
    [] { return (SDL_GetModState() & KMOD_CTRL) != 0; },
    [] { return (SDL_GetModState() & KMOD_SHIFT) != 0; },
};

}  // namespace

OsWindow::OsWindow(MessageQueue& queue, int width, int height)
    : queue_(queue), width_(width), height_(height), buffer_(width, height) {}

OsWindow::~OsWindow() {
  // The back buffer goes with this object.
  if (inputTarget_) SetWindowDc(inputTarget_, nullptr);
  Close();
}

// Returns true without touching the title when the window is already open. The steps depend on
// each other: window, then renderer, then texture, and only a complete set is registered with the
// queue.
bool OsWindow::Open(const char* titleGbk) {
  if (window_) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  titleGbk_ = titleGbk ? titleGbk : "";
  window_ = SDL_CreateWindow(GbkToUtf8(titleGbk_).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                             height_, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  // The default renderer is tried first; software rendering is the fallback where it cannot be
  // created.
  if (!renderer_) renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (renderer_) {
    SDL_RenderSetLogicalSize(renderer_, width_, height_);
    // The pictures are pixel art: enlarged by whole factors, each pixel
    // becomes a sharp block (a smoothing filter would blur text and edges).
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    // SDL fixes a texture's scale quality when the texture is created, so the hint must come
    // before SDL_CreateTexture.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // RGB565 is the back buffer's own pixel layout, so Present can upload its rows without
    // converting them.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, width_, height_);
  }
  // A failed window or renderer leaves the texture null as well, so this one test covers all
  // three.
  if (!texture_) {
    Close();
    return false;
  }
  wakeEvent_ = SDL_RegisterEvents(1);
  const char* driver = SDL_GetCurrentVideoDriver();
  ownWait_ = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  if (ownWait_) {
    g_eventThread = std::this_thread::get_id();
    SDL_AddEventWatch(&WakeOnPush, this);
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  SDL_StartTextInput();
  buffer_.MarkAllDirty();
  needFullPresent_ = true;
  // A drag test set before Open could not be installed without a window; it takes effect here.
  if (dragTest_) SDL_SetWindowHitTest(window_, &HitTest, this);
  queue_.SetEventSource(this);
  SetInputDevice(&kSdlInput);
  return true;
}

// Returns at once when nothing is open, so the destructor may follow an explicit Close. Otherwise
// the queue lets go of this object first, and the SDL objects go in reverse order of creation,
// since the texture belongs to the renderer and the renderer to the window.
void OsWindow::Close() {
  if (!window_ && !renderer_ && !texture_) return;
  queue_.SetEventSource(nullptr);
  if (ownWait_) SDL_DelEventWatch(&WakeOnPush, this);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void OsWindow::SetTitle(const char* titleGbk) {
  titleGbk_ = titleGbk ? titleGbk : "";
  if (window_) SDL_SetWindowTitle(window_, GbkToUtf8(titleGbk_).c_str());
}

// Asks for a full present, because Present would otherwise do nothing while the back buffer is
// unchanged.
void OsWindow::Show() {
  if (!window_) return;
  SDL_ShowWindow(window_);
  needFullPresent_ = true;
}

void OsWindow::Hide() {
  if (window_) SDL_HideWindow(window_);
}

bool OsWindow::IsVisible() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) && !(SDL_GetWindowFlags(window_) & SDL_WINDOW_HIDDEN);
}

void OsWindow::Minimize() {
  if (window_) SDL_MinimizeWindow(window_);
}

void OsWindow::Restore() {
  if (window_) SDL_RestoreWindow(window_);
}

void OsWindow::Raise() {
  if (window_) SDL_RaiseWindow(window_);
}

void OsWindow::SetBorderless(bool borderless) {
  if (window_) SDL_SetWindowBordered(window_, borderless ? SDL_FALSE : SDL_TRUE);
}

void OsWindow::Move(int x, int y) {
  if (window_) SDL_SetWindowPosition(window_, x, y);
}

void OsWindow::CenterOnScreen() {
  if (window_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

// The replaced target loses its device context before the new one gets the back buffer's. Passing
// null only detaches the old target.
void OsWindow::SetInputTarget(Window* window) {
  if (inputTarget_ && inputTarget_ != window) SetWindowDc(inputTarget_, nullptr);
  inputTarget_ = window;
  if (window) SetWindowDc(window, buffer_.Dc());
}

// An empty function removes SDL's hit test, so the window can then no longer be dragged by its
// picture.
void OsWindow::SetDragTest(std::function<bool(int x, int y)> test) {
  dragTest_ = std::move(test);
  if (window_)
    SDL_SetWindowHitTest(window_, dragTest_ ? &HitTest : nullptr,
                         this);
}

void OsWindow::SetCursor(SDL_Cursor* cursor) {
  if (!window_) return;
  SDL_SetCursor(cursor ? cursor : SDL_GetDefaultCursor());
}

void OsWindow::SetScale(int scale) {
  if (!window_) return;
  scale = scale < 1 ? 1 : scale > 4 ? 4 : scale;
  SDL_SetWindowSize(window_, width_ * scale, height_ * scale);
  needFullPresent_ = true;
}

// Both directions need room for the doubled picture plus 64. At 800 x 600 that is 1664 x 1264, so
// a usable area of 1920 x 1080 fails on height and gives 1, while 2560 x 1400 gives 2.
int OsWindow::AutoScale() const {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return usable.w >= width_ * 2 + 64 && usable.h >= height_ * 2 + 64 ? 2 : 1;
}

// SDL maps the mouse events to logical coordinates itself but passes raw window coordinates to a
// hit test, so they are converted here. At scale 2 without bars, window point (1000, 60) is tested
// as (500, 30).
bool OsWindow::IsDragPoint(int windowX, int windowY) const {
  if (!dragTest_) return false;
  float lx = float(windowX), ly = float(windowY);
  if (renderer_) SDL_RenderWindowToLogical(renderer_, windowX, windowY, &lx, &ly);
  return dragTest_(int(lx), int(ly));
}

void OsWindow::SetCapture(bool capture) { SDL_CaptureMouse(capture ? SDL_TRUE : SDL_FALSE); }

// Requests add up until they are served: passing false does not cancel an earlier one. A hover
// request makes the next Wait return without blocking and append one WM_MOUSEHOVER.
bool OsWindow::TrackMouse(bool hover, bool leave) {
  trackHover_ = trackHover_ || hover;
  trackLeave_ = trackLeave_ || leave;
  if (hover) hoverDue_ = true;
  return true;
}

void OsWindow::CursorPos(int* x, int* y) const {
  if (x) *x = mouseX_;
  if (y) *y = mouseY_;
}

// The swap empties the member, so each path is handed out once.
std::vector<std::string> OsWindow::TakeDroppedFiles() {
  std::vector<std::string> out;
  out.swap(dropped_);
  return out;
}

// Reads SDL's button and modifier state at the time of translation; it is not stored in the event.
uintptr_t OsWindow::MouseFlags() const {
  uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
  SDL_Keymod mods = SDL_GetModState();
  uintptr_t flags = 0;
  if (buttons & SDL_BUTTON_LMASK) flags |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) flags |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) flags |= MK_MBUTTON;
  if (mods & KMOD_SHIFT) flags |= MK_SHIFT;
  if (mods & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

// A message without a target is dropped before the key filter sees it.
void OsWindow::Emit(std::vector<Message>& out, Window* target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (!target) return;
  Message m{target, message, wParam, lParam};
  if (IsKeyMessage(message) && keyFilter_ && keyFilter_(m)) return;
  out.push_back(m);
}

void OsWindow::Translate(const SDL_Event& e, std::vector<Message>& out) {
  Window* input = inputTarget_;
  // Close messages fall back to the input target, so a program that sets no close target still
  // hears of them.
  Window* closer = closeTarget_ ? closeTarget_ : inputTarget_;
  switch (e.type) {
    case SDL_QUIT:
      // Alone (the close button's own event flushes it), SDL_QUIT is SIGTERM,
      // SIGINT or the session ending.
      Emit(out, closer, WM_CLOSE, CLOSE_BY_SYSTEM, 0);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          // SDL follows this with SDL_QUIT for the last window; one WM_CLOSE is enough.
          SDL_FlushEvent(SDL_QUIT);
          Emit(out, closer, WM_CLOSE, 0, 0);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          needFullPresent_ = true;
          break;
        case SDL_WINDOWEVENT_LEAVE:
          NoteCursorLeft();
          // One notice per request: the flag is cleared here and TrackMouse must set it again.
          if (trackLeave_) {
            trackLeave_ = false;
            Emit(out, input, WM_MOUSELEAVE, 0, 0);
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Emit(out, input, WM_SETFOCUS, 0, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Emit(out, input, WM_KILLFOCUS, 0, 0);
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      mouseX_ = e.motion.x;
      mouseY_ = e.motion.y;
      NoteCursorPos(mouseX_, mouseY_);
      Emit(out, input, WM_MOUSEMOVE, MouseFlags(), MakePointParam(mouseX_, mouseY_));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      mouseX_ = e.button.x;
      mouseY_ = e.button.y;
      NoteCursorPos(mouseX_, mouseY_);
      uint32_t base;
      if (e.button.button == SDL_BUTTON_LEFT) base = WM_LBUTTONDOWN;
      else if (e.button.button == SDL_BUTTON_RIGHT) base = WM_RBUTTONDOWN;
      else if (e.button.button == SDL_BUTTON_MIDDLE) base = WM_MBUTTONDOWN;
      else break;
      // DOWN, UP and DBLCLK follow each other in every button's block.
      uint32_t message = !down ? base + 1 : (e.button.clicks == 2 ? base + 2 : base);
      Emit(out, input, message, MouseFlags(), MakePointParam(mouseX_, mouseY_));
      break;
    }
    case SDL_MOUSEWHEEL: {
      // One wheel notch counts 120. A step of -1 gives -120, stored as 0xFF88 in the high word of
      // wParam. The event is sent with the last known mouse position.
      int delta = (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y) * 120;
      Emit(out, input, WM_MOUSEWHEEL, (uintptr_t(uint16_t(int16_t(delta))) << 16) | MouseFlags(),
           MakePointParam(mouseX_, mouseY_));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      uintptr_t vk = VirtualKeyFor(e.key.keysym.sym);
      // Unmapped keys give no key message; characters they type still arrive through
      // SDL_TEXTINPUT.
      if (!vk) break;
      bool down = e.type == SDL_KEYDOWN;
      // lParam as Windows builds it: repeat count 1, scan code, previous
      // state (bit 30) and transition (bit 31).
      uint32_t bits = 1u | (uint32_t(e.key.keysym.scancode & 0xFF) << 16);
      if (!down || e.key.repeat) bits |= 1u << 30;
      if (!down) bits |= 1u << 31;
      // The scan code is SDL's own, 4 for A: a first press gives 0x00040001 and the release
      // 0xC0040001, sign-extended where intptr_t is wider.
      Emit(out, input, down ? WM_KEYDOWN : WM_KEYUP, vk, intptr_t(int32_t(bits)));
      if (down) {
        int c = ControlCharFor(e.key.keysym.sym);
        // Held keys repeat this character too. The filter is asked about it separately, so
        // swallowing the WM_KEYDOWN does not suppress it.
        if (c >= 0) Emit(out, input, WM_CHAR, uintptr_t(c), 1);
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // The program works in GBK: a two-byte character arrives as two WM_CHAR
      // messages, lead byte first, as an ANSI window receives it.
      // Characters GBK cannot hold are left out rather than typed as '?'.
      ClearComposition();
      std::string gbk = Utf8ToGbkDropping(e.text.text);
      // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended: bytes D6 D0 arrive
      // as 0xD6 and then 0xD0.
      for (char c : gbk) Emit(out, input, WM_CHAR, uintptr_t(uint8_t(c)), 1);
      break;
    }
    case SDL_TEXTEDITING:
      // The input method's composition changed; the focused edit box shows it.
      SetCompositionUtf8(e.edit.text, e.edit.start);
      Emit(out, input, WM_IME_COMPOSITION, 0, 0);
      break;
    case SDL_DROPFILE:
      if (e.drop.file) {
        // The path is stored before its message is queued. SDL leaves the string to the receiver,
        // hence the SDL_free once it is converted.
        dropped_.push_back(NativeToGbk(e.drop.file));
        SDL_free(e.drop.file);
        Emit(out, input, WM_DROPFILES, 0, 0);
      }
      break;
    default:
      break;
  }
}

// Blocks until an event, a wake or the time-out, then drains all pending SDL events into out. A
// negative timeoutMs means no limit. It may return early with nothing added, so callers must be
// ready to wait again.
void OsWindow::Wait(int timeoutMs, std::vector<Message>& out) {
  if (!window_) return;
  if (hoverDue_ && trackHover_) timeoutMs = 0;
  SDL_Event e;
  int got;
  if (ownWait_) {
    {
      std::unique_lock lock(wakeMutex_);
      // The flag catches a Wake that came before the wait began; SDL_HasEvents catches events
      // already queued.
      auto woken = [&] { return wakeSignalled_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); };
      // SDL turns SIGTERM and SIGINT into SDL_QUIT only while pumping events,
      // so the wait wakes now and then to pump (ten times a second costs
      // nothing measurable).
      int wait = timeoutMs < 0 || timeoutMs > kOwnWaitPumpMs ? kOwnWaitPumpMs : timeoutMs;
      if (wait > 0) wakeCv_.wait_for(lock, std::chrono::milliseconds(wait), woken);
      wakeSignalled_ = false;
    }
    got = SDL_PollEvent(&e);
  } else {
    got = timeoutMs < 0 ? SDL_WaitEvent(&e) : SDL_WaitEventTimeout(&e, timeoutMs);
  }
  while (got) {
    // Cleared as the wake event is taken out, so the next Wake pushes a new one.
    if (e.type == wakeEvent_) wakePending_.store(false);
    else Translate(e, out);
    got = SDL_PollEvent(&e);
  }
  // Comes after the drain so that the hover message carries the newest mouse position.
  if (hoverDue_ && trackHover_) {
    hoverDue_ = false;
    trackHover_ = false;
    Emit(out, inputTarget_, WM_MOUSEHOVER, MouseFlags(), MakePointParam(mouseX_, mouseY_));
  }
}

void OsWindow::WakeOwnWait() {
  // Setting the flag under the lock prevents a wake from slipping in between the waiter's check
  // and its sleep.
  std::lock_guard lock(wakeMutex_);
  wakeSignalled_ = true;
  wakeCv_.notify_one();
}

void OsWindow::Wake() {
  if (ownWait_) {
    WakeOwnWait();
    return;
  }
  // One wake event in flight is enough; posts in a burst share it.
  if (wakePending_.exchange(true)) return;
  SDL_Event e{};
  e.type = wakeEvent_;
  // If the event was not queued, the flag must fall again, or every later Wake would return early
  // and the wait would never be ended by one.
  if (SDL_PushEvent(&e) <= 0) wakePending_.store(false);
}

void OsWindow::Present() {
  if (!texture_) return;
  std::vector<DirtyRect> dirty = buffer_.TakeDirty();
  if (dirty.empty() && !needFullPresent_) return;
  for (const DirtyRect& r : dirty) {
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    // First pixel of the rectangle: at x 10, y 2 and width 800 it is pixel 1610. The pitch passed
    // below then steps over whole buffer rows.
    const uint16_t* first = buffer_.Pixels() + size_t(r.y) * size_t(width_) + size_t(r.x);
    SDL_UpdateTexture(texture_, &rect, first, buffer_.PitchBytes());
  }
  needFullPresent_ = false;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // The whole picture is drawn again even for a small change, because SDL does not keep the
  // frame's contents after a present. The clear also paints the letter-box bars black.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// Reads the back buffer, not the screen, so it works without an open window and includes drawing
// not yet presented.
bool OsWindow::SaveScreenshot(const std::filesystem::path& path) const {
  return WritePngRgb565(path, buffer_.Pixels(), buffer_.Width(), buffer_.Height(), buffer_.PitchBytes());
}
