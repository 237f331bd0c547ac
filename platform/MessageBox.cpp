#include "platform/MessageBox.h"

#include <SDL.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/box/BoxProtocol.h"
#include "platform/box/BoxText.h"

extern char** environ;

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
  // Asked before SDL's video is up, SDL would record an error in storage of
  // the calling thread, never freed when that thread is not one of SDL's.
  const char* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
  if (IsHeadlessDriver(driver) || IsHeadlessDriver(std::getenv("SDL_VIDEODRIVER"))) return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}
// While a box is up, the program must still end on SIGTERM (or SIGINT). SDL
// turns those signals into a quit event that only the message loop reads,
// and the loop waits for the box; so for the box's lifetime both signals take
// their default action again. The box program is told to die with this
// process; so is the forked child SDL's own X11 box (the fallback) shows
// itself from. No box outlives the program.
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

// cuevora-box beside the running program. Test programs run from folders
// of their own: builds with test hooks also look in the build's program
// directory, which the environment names (never the player's program).
std::string BoxProgramPath() {
  const std::filesystem::path beside = ProgramDirectory() / box::kProgramName;
  if (::access(beside.c_str(), X_OK) == 0) return beside.string();
#if defined(CUEVORA_TEST_HOOKS)
  const char* bin = std::getenv("CUEVORA_BIN_DIR");
  if (bin && bin[0] == '/') {
    const std::filesystem::path built = std::filesystem::path(bin) / box::kProgramName;
    if (::access(built.c_str(), X_OK) == 0) return built.string();
  }
#endif
  return {};
}

struct BoxAnswer {
  int exitCode;
  int id;
};
constexpr BoxAnswer kAnswers[] = {
    {box::kExitOk, IDOK}, {box::kExitCancel, IDCANCEL}, {box::kExitYes, IDYES}, {box::kExitNo, IDNO}};

// Shows the box through the box program and waits for it: the button
// pressed, or 0 when the program is missing or showed no box. *ranAndFailed
// tells a program that ran and could show no box (then SDL in this process
// cannot either, and its forked box is the hang this program avoids).
int ShowThroughProgram(box::Icon icon, box::Buttons buttons, const std::string& titleUtf8,
                       const std::string& textUtf8, const std::vector<int>& ids, bool* ranAndFailed) {
  *ranAndFailed = false;
  const std::string program = BoxProgramPath();
  if (program.empty()) return 0;
  const std::string parent = std::string(box::kParentOption) + std::to_string(::getpid());
  const std::string iconWord(box::Word(icon));
  const std::string buttonsWord(box::Word(buttons));
  const char* argv[] = {program.c_str(), parent.c_str(), iconWord.c_str(), buttonsWord.c_str(),
                        titleUtf8.c_str(), textUtf8.c_str(), nullptr};

  // Nothing of the client stays open in the box program (sockets, the window
  // system connection); it starts with the signals a fresh program has.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "cannot run %s: %s\n", program.c_str(), std::strerror(spawned));
    return 0;
  }
  int status = 0;
  pid_t waited;
  do waited = ::waitpid(pid, &status, 0);
  while (waited < 0 && errno == EINTR);
  if (waited != pid || !WIFEXITED(status)) return 0;
  *ranAndFailed = WEXITSTATUS(status) == box::kExitNotShown;
  for (const BoxAnswer& answer : kAnswers) {
    if (answer.exitCode != WEXITSTATUS(status)) continue;
    for (int id : ids)
      if (id == answer.id) return id;
  }
  return 0;
}

// SDL's own box in this process: the forked child it draws from may hang
// (see DisplayAvailable), so only when the box program is missing or could
// not be run.
// The button pressed, or 0 when no box was shown.
int ShowInProcess(SDL_MessageBoxFlags kind, const std::string& titleUtf8, const std::string& textUtf8,
                  const std::vector<SDL_MessageBoxButtonData>& buttons) {
  SDL_MessageBoxData box{};
  box.flags = kind;
  box.window = nullptr;
  box.title = titleUtf8.c_str();
  box.message = textUtf8.c_str();
  box.numbuttons = int(buttons.size());
  box.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) return 0;
  return pressed < 0 ? buttons.back().buttonid : pressed;
}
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

  const std::string textUtf8 = GbkToUtf8(text);
  const std::string titleUtf8 = GbkToUtf8(title);
  const uint32_t icon = flags & 0xF0;
  const box::Icon iconKind = icon == MB_ICONERROR     ? box::Icon::Error
                             : icon == MB_ICONWARNING ? box::Icon::Warning
                                                      : box::Icon::Information;
  const SDL_MessageBoxFlags kind = iconKind == box::Icon::Error     ? SDL_MESSAGEBOX_ERROR
                                   : iconKind == box::Icon::Warning ? SDL_MESSAGEBOX_WARNING
                                                                    : SDL_MESSAGEBOX_INFORMATION;
  // The first button answers Return, the last one Escape; closing the box
  // presses the last.
  const uint32_t set = flags & 0x0F;
  const box::Buttons buttons = set == MB_YESNO      ? box::Buttons::YesNo
                               : set == MB_OKCANCEL ? box::Buttons::OkCancel
                                                    : box::Buttons::Ok;
  std::vector<SDL_MessageBoxButtonData> data;
  if (buttons == box::Buttons::YesNo) {
    data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, box::kLabelYes});
    data.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, box::kLabelNo});
  } else if (buttons == box::Buttons::OkCancel) {
    data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, box::kLabelOk});
    data.push_back({SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, box::kLabelCancel});
  } else {
    data.push_back({SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, box::kLabelOk});
  }
  std::vector<int> ids;
  for (const SDL_MessageBoxButtonData& b : data) ids.push_back(b.buttonid);

  if (DisplayAvailable()) {
    // The box program takes bounded text without control characters; a
    // text cut to fit is also written whole to standard error.
    bool cut = false;
    const std::string boxTitle = box::ToBoxText(titleUtf8, box::kMaxTitleBytes, box::TextKind::Title);
    const std::string boxText = box::ToBoxText(textUtf8, box::kMaxTextBytes, box::TextKind::Text, &cut);
    if (cut) std::fprintf(stderr, "[%s] %s\n", titleUtf8.c_str(), textUtf8.c_str());
    SignalsEndTheProgram endOnSignal;
    bool noBox = false;
    if (const int pressed = ShowThroughProgram(iconKind, buttons, boxTitle, boxText, ids, &noBox)) return pressed;
    if (!noBox)
      if (const int pressed = ShowInProcess(kind, titleUtf8, textUtf8, data)) return pressed;
  }
  // No display (headless run), or no box could be shown: the text must not
  // be lost.
  std::fprintf(stderr, "[%s] %s\n", titleUtf8.c_str(), textUtf8.c_str());
  return data.front().buttonid;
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
