#pragma once
// A program started as a child process for the tests that meet it from
// outside: arguments and environment passed as lists (no shell in between),
// headless (SDL's dummy drivers whatever the caller's environment says), its
// output collected through a pipe, every wait bounded by a deadline, and the
// child killed when the helper goes.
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

extern char** environ;

// The program directory: CUEVORA_BIN_DIR when given, otherwise the bin
// folder beside the tests folder of the build.
inline std::string ProgramDir() {
  if (const char* dir = std::getenv("CUEVORA_BIN_DIR")) return dir;
  std::error_code ec;
  return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
}

struct ChildOptions {
  // "NAME=value" entries that replace the inherited ones of that name; a
  // bare "NAME" removes the variable from the child's environment.
  std::vector<std::string> env;
  // The folder the child starts in; empty: the test's own.
  std::filesystem::path workDir;
  // Standard output goes into Output() as well; otherwise only standard
  // error does, and standard output is the test's own.
  bool captureStdout = true;
};

class ChildProcess {
 public:
  // program: a path with a '/', or the name of a program in ProgramDir().
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options = {}) {
    const std::string exe = program.find('/') == std::string::npos ? ProgramDir() + "/" + program : program;
    int out[2];
    // Close-on-exec, so that no other child started meanwhile holds the
    // pipe open; the copies made for the child's output are not.
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.captureStdout) posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    if (!options.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.workDir.c_str());
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = Environment(options.env);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    output_ = out[0];
    ::fcntl(output_, F_SETFL, O_NONBLOCK);
  }
  ~ChildProcess() {
    Kill();
    if (output_ >= 0) ::close(output_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Asks the program to end (SIGTERM); WaitExit tells when it has.
  void Terminate() {
    if (pid_ > 0 && !exited_) ::kill(pid_, SIGTERM);
  }
  // Ends it at once and reaps it.
  void Kill() {
    if (pid_ <= 0 || exited_) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    exited_ = true;
    Output();
  }

  // What the program has written so far.
  const std::string& Output() {
    char buf[4096];
    ssize_t n;
    while (output_ >= 0 && (n = ::read(output_, buf, sizeof buf)) > 0) text_.append(buf, size_t(n));
    return text_;
  }

  // The exit code once the program has ended within timeoutMs; -1 while it
  // runs, -2 when a signal ended it (or it never started).
  int WaitExit(int timeoutMs = 10000) {
    if (pid_ <= 0) return -2;
    if (exited_) return code_;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        Output();
        return code_;
      }
      // Reading while waiting keeps a talkative child from blocking on a full pipe.
      pollfd p{output_, POLLIN, 0};
      ::poll(&p, 1, 20);
      Output();
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
  }

  // Waits until the output contains text.
  bool WaitForOutput(const std::string& text, int timeoutMs = 10000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Output().find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd p{output_, POLLIN, 0};
      ::poll(&p, 1, 50);
    }
    return true;
  }

 private:
  static std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

  static std::vector<std::string> Environment(const std::vector<std::string>& changes) {
    std::vector<std::string> wanted = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    wanted.insert(wanted.end(), changes.begin(), changes.end());
    std::vector<std::string> env;
    std::vector<std::string> names;
    // A later entry of the same name wins over an earlier one.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
      const std::string name = NameOf(*it);
      bool seen = false;
      for (const std::string& n : names) seen = seen || n == name;
      if (seen) continue;
      names.push_back(name);
      if (it->find('=') != std::string::npos) env.push_back(*it);
    }
    for (char** e = environ; *e; ++e) {
      const std::string name = NameOf(*e);
      bool replaced = false;
      for (const std::string& n : names) replaced = replaced || n == name;
      if (!replaced) env.push_back(*e);
    }
    return env;
  }

  pid_t pid_ = -1;
  int output_ = -1;
  bool exited_ = false;
  int code_ = -1;
  std::string text_;
};

struct ChildRun {
  int code = -2;       // exit code; -1 when it had to be killed at the deadline
  std::string output;  // standard output and error (or error alone, as the options say)
};

// Runs a program to its end, killing it after timeoutMs.
inline ChildRun RunChild(const std::string& program, const std::vector<std::string>& args,
                         const ChildOptions& options = {}, int timeoutMs = 60000) {
  ChildProcess child(program, args, options);
  ChildRun run;
  if (!child.Started()) return run;
  run.code = child.WaitExit(timeoutMs);
  if (run.code == -1) child.Kill();
  run.output = child.Output();
  return run;
}
