#include "client/shell/PlayWindow.h"

#include <SDL2/SDL.h>

#include <exception>
#include <string>
#include <vector>

#include "client/net/IHostWindow.h"
#include "client/panels/ClientSounds.h"
#include "platform/CursorImage.h"
#include "platform/Files.h"
#include "platform/OsWindow.h"
#include "platform/WindowMessages.h"

PlayWindow::PlayWindow(MessageQueue& queue, OsWindow* os) : Window(queue), os_(os) {}

PlayWindow::~PlayWindow() {
  Destroy();
  if (os_) os_->SetCursor(nullptr);
  for (SDL_Cursor*& c : cursors_) {
    if (c) SDL_FreeCursor(c);
    c = nullptr;
  }
}

intptr_t PlayWindow::HitTest(int x, int y) { return y <= 22 && x <= 579 ? HTTRANSPARENT : HTCLIENT; }

void PlayWindow::SetCursorMode(int mode) {
  if (mode == cursorMode_) return;
  cursorMode_ = mode;
  // 2 aim, 3 hand, 4 forbidden; anything else the normal cursor.
  const int slot = mode >= 2 && mode <= 4 ? mode - 1 : 0;
  if (os_) os_->SetCursor(cursors_[slot]);
}

void PlayWindow::OnCreate() {
  if (os_ && os_->ShowsCursors()) {
    const char* files[4] = {"image\\cursor\\normal.cur", "image\\cursor\\aim.cur", "image\\cursor\\hand.cur",
                            "image\\cursor\\handerr.cur"};
    for (int i = 0; i < 4; ++i) cursors_[i] = LoadCursorFromFile(files[i]);
    os_->SetCursor(cursors_[0]);
  }
  SnookerScene& scene = game_.Scene();
  scene.cursorObserver = [this](int kind) { SetCursorMode(kind); };
  scene.captureMouse = [this](bool capture) {
    if (os_) os_->SetCapture(capture);
  };
  scene.Bar().onClick = [this](SeatBar::Button button) {
    if (button == SeatBar::BUTTON_EXIT) {
      if (IHostWindow* host = HostWindow()) host->RequestExit();
    } else if (button == SeatBar::BUTTON_MINIMIZE) {
      if (os_) os_->Minimize();
    } else if (button == SeatBar::BUTTON_RECORD) {
      game_.ToggleRecording();
    } else if (button == SeatBar::BUTTON_PLAY_RECORD) {
      game_.ToggleReplayList();
    } else if (button == SeatBar::BUTTON_HELP) {
      game_.ChatUi().ToggleHelp();
    } else if (button == SeatBar::BUTTON_MENU) {
      if (onMenu) onMenu();
    }
  };
  scene.onSendClicked = [this] { SendChatLine(); };
  scene.onSystemLine = [this](const std::string& gbk) { game_.Chat().ShowSystem(gbk); };
  const std::string dir = ProgramDirectoryGbk();
  if (os_) {
    OpenSoundPlayer(this, dir.c_str());
    scene.SetSoundPlayer([] { return GetSoundPlayer(); });
  }
  game_.Create(this, os_ ? os_->Dc() : nullptr, dir, !manualFrames_);
  if (!manualFrames_) Queue().SetIdleHandler([this] { game_.Scene().OnIdle(); });
  scene.Paint(nullptr);  // the first frame reaches the screen at once
}

void PlayWindow::SendChatLine() {
  CMyEdit& box = game_.Scene().ChatBox();
  char text[kChatLineBytes + 1];
  const size_t length = box.GetText(text, sizeof text);
  // The chat refuses empty lines, lines too soon after the last one and
  // lines it cannot send; the box keeps them for another try.
  if (length > 0 && game_.Chat().SendChatLine(text, int(length))) box.Clear();
}

intptr_t PlayWindow::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The derived part: what the window itself answers.
  switch (message) {
    case WM_NCHITTEST: return HitTest(PointParamX(lParam), PointParamY(lParam));
    case WM_SETCURSOR: return 1;  // the cursor of the current mode stays
    case WM_DROPFILES:
      // The first file dropped plays as a replay; the rest are let go.
      if (os_) {
        const std::vector<std::string> files = os_->TakeDroppedFiles();
        if (!files.empty()) game_.PlayDroppedFile(files.front());
      }
      return 0;
    case WM_SETFOCUS: game_.Scene().ChatBox().Focus(); return 0;
    case WM_KILLFOCUS:
      // Another program has the keyboard: the caret stops blinking (and the
      // window stops repainting for it) until the focus comes back.
      if (!destroying_) game_.Scene().ChatBox().Blur();
      return 0;
    case WM_KEYDOWN:
      // Return anywhere puts the caret in the chat line; in the chat line it
      // is the box's own (it asks for the line to be sent).
      if (wParam == VK_RETURN && !destroying_ && !game_.Scene().ChatBox().HasFocus()) {
        game_.Scene().ChatBox().Focus();
        return 0;
      }
      break;
    case WM_SEND_CHAT_LINE:
      ++chatLineRequests_;
      if (!destroying_) {
        game_.Scene().ChatBox().Focus();
        SendChatLine();
      }
      return 0;
    default: break;
  }
  // The base part: the scene sees every message first.
  SnookerScene& scene = game_.Scene();
  bool handled = false;
  if (!destroying_ && message != WM_CREATE && message != WM_DESTROY) {
    try {
      handled = game_.HandleMessage(message, wParam, lParam);
    } catch (const std::exception&) {
      // A failing control must not take the window down; the message is dropped.
      handled = true;
    }
  }
  switch (message) {
    case WM_CREATE: OnCreate(); return 0;
    case WM_DESTROY:
      destroying_ = true;
      game_.DestroyReplayControls();
      Queue().SetIdleHandler(nullptr);
      game_.Destroy();
      // The sound library goes first, then the settings are written.
      if (os_) CloseSoundPlayer();
      SaveOptions(scene.Options());
      break;
    case WM_SIZE: scene.Paint(nullptr); return 0;
    case WM_PAINT: {
      const RECT* update = reinterpret_cast<const RECT*>(lParam);
      scene.Paint(update);
      return 0;
    }
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_COMPOSITION: return 0;
    case WM_ERASEBKGND: return 1;  // the scene paints everything
    case WM_TIMER:
      if (wParam == FRAME_TIMER_ID) {
        try {
          scene.OnFrame();
        } catch (const std::exception&) {
        }
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (!tracking_ && os_) tracking_ = os_->TrackMouse(true, true);
      break;
    case WM_MOUSEHOVER: tracking_ = true; return 0;
    case WM_MOUSELEAVE: tracking_ = false; return 0;
    default: break;
  }
  if (handled) return 0;
  return Window::WindowProc(message, wParam, lParam);
}
