#pragma once
// The Cuevora program started as a child process with SDL's dummy drivers,
// for the tests that meet it as the lobby and a server do: its exit code and
// its standard error (where, without a display, message boxes write their
// text). Every wait is bounded.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/LoopbackServer.h"

extern char** environ;

// The program directory: CUEVORA_BIN_DIR when given, otherwise the bin
// folder beside the tests folder of the build.
inline std::string ProgramDir() {
  if (const char* dir = std::getenv("CUEVORA_BIN_DIR")) return dir;
  std::error_code ec;
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
}

class Program {
 public:
  explicit Program(const std::vector<std::string>& args) {
    const std::string exe = ProgramDir() + "/Cuevora";
    int err[2];
    if (::pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Headless whatever the caller's environment says.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    stderr_ = err[0];
    ::fcntl(stderr_, F_SETFL, O_NONBLOCK);
  }
  ~Program() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (stderr_ >= 0) ::close(stderr_);
  }

  bool Started() const { return pid_ > 0; }
  void Terminate() { ::kill(pid_, SIGTERM); }

  // Reads standard error so far.
  const std::string& Errors() {
    char buf[1024];
    ssize_t n;
    while ((n = ::read(stderr_, buf, sizeof buf)) > 0) errors_.append(buf, size_t(n));
    return errors_;
  }

  // The exit code once the program has ended within timeoutMs; -1 if it did
  // not end, -2 if a signal ended it.
  int WaitExit(int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        Errors();
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
      }
      pollfd p{stderr_, POLLIN, 0};
      ::poll(&p, 1, 20);
      Errors();
    }
    return -1;
  }

  // Waits until standard error contains text.
  bool WaitForError(const std::string& text, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Errors().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{stderr_, POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    return true;
  }

 private:
  pid_t pid_ = -1;
  int stderr_ = -1;
  bool exited_ = false;
  std::string errors_;
};

// Waits (bounded) until the server has accepted the client and read n bytes.
inline bool ServerReads(LoopbackServer& server, size_t n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (server.TryAccept()) {
      server.Poll();
      if (server.Received().size() >= n) return true;
    }
    pollfd none{};
    ::poll(&none, 0, 10);
  }
  return false;
}

inline std::vector<std::string> NineTokens(uint16_t port) {
  return {"lobby", "127.0.0.1", std::to_string(port), "t3", "t4", "t5", "t6", "me", "8"};
}
