// With a display, a message box is modal: the program waits in it. The box
// is drawn by cuevora-box, a child program, never by a copy of the client;
// its keys answer the client, and SIGTERM must still end the program (and
// take the box with it) whatever box is open. Runs on a private X server
// (Xvfb), started and stopped by the test, which it reads and sends keys to
// through Xlib; skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "tests/shell/ChildProgram.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv, envp;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0].c_str(), actions, nullptr, argv.data(), envp.data()) != 0) return -1;
  return pid;
}

// Waits for a child to end; its wait status, or -1 when it did not end in time.
int WaitEnd(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return status;
    ::poll(nullptr, 0, 20);
  }
  return -1;
}

// Polls until done() holds or timeoutMs has passed; whether it held.
bool Within(int timeoutMs, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    ::poll(nullptr, 0, 20);
  }
}

// A process's name, state and parent from /proc/PID/stat; false when gone.
bool ReadStat(pid_t pid, std::string& name, char& state, pid_t& parent) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return false;
  // "pid (name) state ppid ...": the name may hold spaces and parentheses.
  const size_t open = line.find('('), close = line.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close + 4 > line.size()) return false;
  name = line.substr(open + 1, close - open - 1);
  std::istringstream rest(line.substr(close + 2));
  long ppid = 0;
  rest >> state >> ppid;
  parent = pid_t(ppid);
  return bool(rest);
}

// A running child of parent whose program name matches, or -1.
pid_t ChildWhere(pid_t parent, const std::function<bool(const std::string&)>& match) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return -1;
  pid_t found = -1;
  while (dirent* entry = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (pid <= 0 || *end) continue;
    std::string n;
    char state;
    pid_t ppid;
    if (ReadStat(pid_t(pid), n, state, ppid) && ppid == parent && match(n) && state != 'Z') {
      found = pid_t(pid);
      break;
    }
  }
  ::closedir(proc);
  return found;
}

pid_t ChildNamed(pid_t parent, const std::string& name) {
  return ChildWhere(parent, [&name](const std::string& n) { return n == name; });
}

// Whether a process has ended (gone, or a zombie its new parent has yet to reap).
bool Ended(pid_t pid) {
  std::string name;
  char state = 0;
  pid_t parent;
  return !ReadStat(pid, name, state, parent) || state == 'Z';
}

// A private X server on a display number of its own choosing, and a
// connection to it: it finds windows by name and types into them.
class PrivateDisplay {
 public:
  PrivateDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_ = Spawn({kXvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                 {}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c;
    while (pid_ > 0 && ::poll(&p, 1, 20000) > 0 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) return;
    name_ = ":" + number;
    // A window may vanish between listing it and reading its name.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    x_ = XOpenDisplay(name_.c_str());
  }
  ~PrivateDisplay() {
    if (x_) XCloseDisplay(x_);
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (WaitEnd(pid_, 10000) == -1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
  }
  bool Up() const { return x_ != nullptr; }
  const std::string& Name() const { return name_; }

  // The top-level window of this name, or None.
  Window Find(const std::string& title) {
    Window root = DefaultRootWindow(x_), parent, *children = nullptr, found = None;
    unsigned count = 0;
    if (!XQueryTree(x_, root, &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count && found == None; ++i) {
      // WM_NAME in whatever encoding its program chose; an ASCII title reads
      // the same in all of them.
      XTextProperty name{};
      if (XGetWMName(x_, children[i], &name) && name.value) {
        if (title == std::string(reinterpret_cast<const char*>(name.value), name.nitems)) found = children[i];
        XFree(name.value);
      }
    }
    if (children) XFree(children);
    return found;
  }
  bool Shows(const std::string& title) { return Find(title) != None; }

  // Presses and releases a key in the window, as its program reads keys.
  void Type(Window window, KeySym key) {
    XEvent event{};
    XKeyEvent& k = event.xkey;
    k.display = x_;
    k.window = window;
    k.root = DefaultRootWindow(x_);
    k.time = CurrentTime;
    k.x = k.y = k.x_root = k.y_root = 1;
    k.keycode = XKeysymToKeycode(x_, key);
    k.same_screen = True;
    k.type = KeyPress;
    XSendEvent(x_, window, True, KeyPressMask, &event);
    k.type = KeyRelease;
    XSendEvent(x_, window, True, KeyReleaseMask, &event);
    XFlush(x_);
  }

 private:
  pid_t pid_ = -1;
  std::string name_;
  Display* x_ = nullptr;
};

// The Cuevora program on the display, pointed at a server address where
// nobody listens: once its window is up (and SDL has taken over SIGTERM), it
// shows the connection error box, named "Cuevora" (the game window is named
// otherwise). Killed when the test ends.
class ProgramWithErrorBox {
 public:
  explicit ProgramWithErrorBox(const std::string& display) {
    std::vector<std::string> env = {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Neither output is the test's: a program left behind must not hold the
    // test runner's pipe open.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    uint16_t port = 0;
    {
      LoopbackServer closed;
      port = closed.Port();
    }
    std::vector<std::string> args = {ProgramDir() + "/Cuevora"};
    for (const std::string& token : NineTokens(port)) args.push_back(token);
    pid_ = Spawn(args, env, &actions);
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ProgramWithErrorBox() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  pid_t Pid() const { return pid_; }
  // Its wait status once it has ended within timeoutMs; -1 otherwise.
  int WaitEnd(int timeoutMs) {
    const int status = ::WaitEnd(pid_, timeoutMs);
    reaped_ = status != -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

class ModalBox : public testing::Test {
 protected:
  void SetUp() override {
    if (::access(kXvfb, X_OK) != 0) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(display_.Up()) << "Xvfb did not start";
  }
  PrivateDisplay display_;
};

TEST_F(ModalBox, SigtermEndsTheProgramWhileAnErrorBoxIsOpen) {
  ProgramWithErrorBox program(display_.Name());
  ASSERT_GT(program.Pid(), 0);
  ASSERT_TRUE(Within(30000, [&] { return display_.Shows("Cuevora"); })) << "no message box appeared";
  const pid_t box = ChildNamed(program.Pid(), "cuevora-box");
  ASSERT_GT(box, 0) << "the box is not drawn by a cuevora-box child of the program";

  ::kill(program.Pid(), SIGTERM);
  const int status = program.WaitEnd(10000);
  ASSERT_NE(status, -1) << "the program ignored SIGTERM while its box was open";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the program did not end in its box";
  // The X server tears a dead client's windows down when it reads the closed
  // connection, which may come a moment after the process has been reaped.
  EXPECT_TRUE(Within(10000, [&] { return !display_.Shows("Cuevora"); })) << "the box outlived the program";
  EXPECT_TRUE(Within(10000, [&] { return Ended(box); })) << "cuevora-box outlived the program";
}

TEST_F(ModalBox, ReturnClosesTheErrorBoxAndTheProgramGoesOn) {
  ProgramWithErrorBox program(display_.Name());
  ASSERT_GT(program.Pid(), 0);
  Window window = None;
  ASSERT_TRUE(Within(30000, [&] { return (window = display_.Find("Cuevora")) != None; })) << "no message box appeared";
  const pid_t box = ChildNamed(program.Pid(), "cuevora-box");
  ASSERT_GT(box, 0) << "the box is not drawn by a cuevora-box child of the program";

  display_.Type(window, XK_Return);
  EXPECT_TRUE(Within(10000, [&] { return !display_.Shows("Cuevora"); })) << "Return did not close the box";
  EXPECT_TRUE(Within(10000, [&] { return Ended(box); })) << "cuevora-box did not end with its box";
  // The window stays open unconnected: the program is past its box, not ended.
  EXPECT_EQ(program.WaitEnd(200), -1) << "the program ended with its box";
  ::kill(program.Pid(), SIGTERM);
  EXPECT_NE(program.WaitEnd(10000), -1) << "the program ignored SIGTERM after its box";
}

// ShowMessageBox itself, called here: the box program's answer comes back as
// the button the key stands for.
TEST_F(ModalBox, TheKeysAnswerAsTheBoxsButtonsSay) {
  struct Case {
    const char* what;
    uint32_t flags;
    KeySym key;
    int answer;
  };
  const Case cases[] = {
      {"Return on yes/no", MB_YESNO | MB_ICONQUESTION, XK_Return, IDYES},
      {"Escape on yes/no", MB_YESNO | MB_ICONQUESTION, XK_Escape, IDNO},
      {"Return on OK/cancel", MB_OKCANCEL | MB_ICONWARNING, XK_Return, IDOK},
      {"Escape on OK/cancel", MB_OKCANCEL | MB_ICONWARNING, XK_Escape, IDCANCEL},
      {"Escape on OK", MB_OK | MB_ICONERROR, XK_Escape, IDOK},
  };
  struct Environment {
    std::string display, driver;
    bool hadDisplay, hadDriver;
    Environment(const std::string& name) {
      const char* d = std::getenv("DISPLAY");
      const char* v = std::getenv("SDL_VIDEODRIVER");
      hadDisplay = d, hadDriver = v;
      display = d ? d : "", driver = v ? v : "";
      ::setenv("DISPLAY", name.c_str(), 1);
      ::unsetenv("SDL_VIDEODRIVER");  // the tests' dummy driver would mean "no display"
    }
    ~Environment() {
      if (hadDisplay) ::setenv("DISPLAY", display.c_str(), 1);
      else ::unsetenv("DISPLAY");
      if (hadDriver) ::setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
    }
  } environment(display_.Name());

  for (const Case& c : cases) {
    std::future<int> answer =
        std::async(std::launch::async, [&c] { return ShowMessageBox(GbkText("第一行\n第二行"), "box", c.flags); });
    // A box left open would keep the call (and the test) waiting: whatever
    // happens, Escape closes it, and failing that whatever shows it is
    // killed (cuevora-box, or the fallback's fork of this process; never
    // the X server).
    struct EndBox {
      std::future<int>& answer;
      PrivateDisplay& display;
      bool Open() { return answer.valid() && answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; }
      ~EndBox() {
        for (int i = 0; i < 200 && Open(); ++i) {
          if (const Window window = display.Find("box")) display.Type(window, XK_Escape);
          const pid_t stuck = ChildWhere(::getpid(), [](const std::string& name) { return name != "Xvfb"; });
          if (i >= 40 && stuck > 0) ::kill(stuck, SIGKILL);
        }
      }
    } endBox{answer, display_};
    Window window = None;
    ASSERT_TRUE(Within(30000, [&] { return (window = display_.Find("box")) != None; })) << c.what << ": no box";
    EXPECT_GT(ChildNamed(::getpid(), "cuevora-box"), 0) << c.what << ": not drawn by cuevora-box";
    display_.Type(window, c.key);
    ASSERT_EQ(answer.wait_for(std::chrono::seconds(10)), std::future_status::ready) << c.what << ": no answer";
    EXPECT_EQ(answer.get(), c.answer) << c.what;
    ASSERT_TRUE(Within(10000, [&] { return !display_.Shows("box"); })) << c.what << ": the box stayed";
  }
}

}  // namespace
