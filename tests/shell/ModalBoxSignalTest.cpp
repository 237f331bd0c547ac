// With a display, a message box is modal: the program waits in it. SIGTERM
// must still end the program (and take the box with it) whatever box is open.
// Runs the real program on a private X server (Xvfb), started and stopped by
// the test, and looks for the box with xwininfo; skipped where either is not
// installed.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ChildProgram.h"

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";
constexpr const char* kXwininfo = "/usr/bin/xwininfo";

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

// Whether the display shows a window of this name (xwininfo lists them).
bool DisplayShows(const std::string& display, const std::string& title) {
  const std::string command = "xwininfo -display " + display + " -root -tree 2>/dev/null";
  FILE* out = ::popen(command.c_str(), "r");
  if (!out) return false;
  std::string text;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, out)) > 0;) text.append(buf, n);
  ::pclose(out);
  // Each line: id "name": ("instance" "class") ...; only the name counts.
  return text.find("\"" + title + "\":") != std::string::npos;
}

// A private X server on a display number of its own choosing.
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
    if (!number.empty()) display_ = ":" + number;
  }
  ~PrivateDisplay() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      if (WaitEnd(pid_, 10000) == -1) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
      }
    }
  }
  const std::string& Name() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST(ModalBox, SigtermEndsTheProgramWhileAnErrorBoxIsOpen) {
  if (::access(kXvfb, X_OK) != 0 || ::access(kXwininfo, X_OK) != 0) GTEST_SKIP() << "Xvfb or xwininfo is not installed";
  PrivateDisplay display;
  ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

  std::vector<std::string> env = {"DISPLAY=" + display.Name(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0) env.push_back(*e);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Neither output is the test's: a program left behind must not hold the
  // test runner's pipe open.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // A server address where nobody listens: once its window is up (and SDL
  // has taken over SIGTERM), the program shows the connection error box.
  uint16_t port = 0;
  {
    LoopbackServer closed;
    port = closed.Port();
  }
  std::vector<std::string> args = {ProgramDir() + "/Cuevora"};
  for (const std::string& token : NineTokens(port)) args.push_back(token);
  const pid_t program = Spawn(args, env, &actions);
  posix_spawn_file_actions_destroy(&actions);
  ASSERT_GT(program, 0);
  bool reaped = false;
  struct KillOnExit {
    pid_t pid;
    bool& reaped;
    ~KillOnExit() {
      if (reaped) return;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  } killOnExit{program, reaped};

  // The box is up once the display shows its window (named "Cuevora"; the
  // game window is named otherwise).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool shown = false;
  while (!(shown = DisplayShows(display.Name(), "Cuevora")) && std::chrono::steady_clock::now() < deadline)
    ::poll(nullptr, 0, 50);
  // SDL's X11 box is drawn by a forked copy of the program, which can hang on
  // a lock another thread held at the fork (seen under the sanitizers): then
  // no box shows, but the program is inside the box call all the same, and
  // SIGTERM must still end it there.
  if (!shown) std::fprintf(stderr, "no message box appeared in 30 s; SIGTERM is sent all the same\n");

  ::kill(program, SIGTERM);
  const int status = WaitEnd(program, 10000);
  reaped = status != -1;
  ASSERT_NE(status, -1) << "the program ignored SIGTERM while its box was open";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "the program did not end in its box";
  if (!shown) return;
  // The X server tears a dead client's windows down when it reads the closed
  // connection, which may come a moment after the process has been reaped.
  const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  bool stays = true;
  while ((stays = DisplayShows(display.Name(), "Cuevora")) && std::chrono::steady_clock::now() < gone)
    ::poll(nullptr, 0, 50);
  EXPECT_FALSE(stays) << "the box outlived the program";
}

}  // namespace
