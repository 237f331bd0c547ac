#include "platform/MessageBox.h"

#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Gbk.h"

namespace {
std::mutex g_hookMutex;
MessageBoxHook g_hook;

bool IsHeadlessDriver(const char* driver) {
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

// Whether a box can appear at all. Without a display SDL still tries its
// helpers, and its X11 one forks this process first: a fork of a process
// whose other threads (network, sound, physics) may hold a lock can leave
// the child hung on it, and the parent waiting for the child.
bool DisplayAvailable() {
  if (IsHeadlessDriver(SDL_GetCurrentVideoDriver()) || IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}
// While a box is up, the program must still end on SIGTERM (or SIGINT). SDL
// turns those signals into a quit event that only the message loop reads,
// and the loop waits for the box; so for the box's lifetime both signals take
// their default action again. Some builds of SDL show the X11 box from a
// forked child: that child is told to die with the process, so no box
// outlives the program.
std::atomic<pid_t> g_boxParent{0};

void TieBoxChildToParent() {
  const pid_t parent = g_boxParent.load();
  if (parent == 0) return;
#if defined(__linux__)
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
  if (::getppid() != parent) ::_exit(1);  // the program ended before the prctl
}

class SignalsEndTheProgram {
 public:
  SignalsEndTheProgram() {
    static const bool registered = ::pthread_atfork(nullptr, nullptr, TieBoxChildToParent) == 0;
    (void)registered;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(SIGTERM, &fallback, &savedTerm_);
    ::sigaction(SIGINT, &fallback, &savedInt_);
    g_boxParent.store(::getpid());
  }
  ~SignalsEndTheProgram() {
    g_boxParent.store(0);
    ::sigaction(SIGTERM, &savedTerm_, nullptr);
    ::sigaction(SIGINT, &savedInt_, nullptr);
  }
  SignalsEndTheProgram(const SignalsEndTheProgram&) = delete;
  SignalsEndTheProgram& operator=(const SignalsEndTheProgram&) = delete;

 private:
  struct sigaction savedTerm_ {};
  struct sigaction savedInt_ {};
};
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(g_hookMutex);
  g_hook = std::move(hook);
}

int ShowMessageBox(const char* textGbk, const char* titleGbk, uint32_t flags) {
  std::string text = textGbk ? textGbk : "";
  std::string title = titleGbk ? titleGbk : "Cuevora";
  MessageBoxHook hook;
  {
    std::lock_guard lock(g_hookMutex);
    hook = g_hook;
  }
  if (hook) return hook(text, title, flags);

  std::string textUtf8 = GbkToUtf8(text);
  std::string titleUtf8 = GbkToUtf8(title);
  uint32_t icon = flags & 0xF0;
  SDL_MessageBoxFlags kind = icon == MB_ICONERROR     ? SDL_MESSAGEBOX_ERROR
                             : icon == MB_ICONWARNING ? SDL_MESSAGEBOX_WARNING
                                                      : SDL_MESSAGEBOX_INFORMATION;
  uint32_t buttons = flags & 0x0F;
  std::vector<SDL_MessageBoxButtonData> data;
  if (buttons == MB_YESNO) {
    data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"});
    data.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"});
  } else if (buttons == MB_OKCANCEL) {
    data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"});
    data.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"});
  } else {
    data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"});
  }
  SDL_MessageBoxData box{};
  box.flags = kind;
  box.window = nullptr;
  box.title = titleUtf8.c_str();
  box.message = textUtf8.c_str();
  box.numbuttons = int(data.size());
  box.buttons = data.data();
  int pressed = IDOK;
  bool shown = false;
  if (DisplayAvailable()) {
    SignalsEndTheProgram endOnSignal;
    shown = SDL_ShowMessageBox(&box, &pressed) == 0;
  }
  if (!shown) {
    // No display (headless run): the text must not be lost.
    std::fprintf(stderr, "[%s] %s\n", titleUtf8.c_str(), textUtf8.c_str());
    return data.front().buttonid;
  }
  return pressed < 0 ? data.back().buttonid : pressed;
}

MessageBoxRecorder::MessageBoxRecorder() {
  SetMessageBoxHook([this](const std::string& text, const std::string& title, uint32_t flags) {
    std::lock_guard lock(mutex_);
    entries_.push_back(Entry{text, title, flags});
    return IDOK;
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxHook(nullptr); }

std::vector<MessageBoxRecorder::Entry> MessageBoxRecorder::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}
