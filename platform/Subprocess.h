#pragma once
// A program the client starts and owns (the game server, the computer
// player). It is executed directly, never through a shell, with checked
// arguments; it never outlives the client:
//  - Stop (and the destructor) ends it: SIGTERM, a grace period, then SIGKILL;
//  - the kernel kills it when the thread that started it ends, also when the
//    client is killed or crashes (the parent-death signal, set in the child
//    before it runs the program, and checked against a parent that died
//    before it was set). Start it from a thread that lives as long as the
//    client: the window thread.
// Its standard output and error come through one pipe, read by a thread of
// this object: every line is kept for WaitForLine, the last few for a report
// of why it ended.
#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class Subprocess {
 public:
  static constexpr size_t kMaxArguments = 64;
  static constexpr size_t kMaxArgumentBytes = 4096;
  static constexpr size_t kKeptLines = 16;
  static constexpr size_t kMaxLineBytes = 1024;
  static constexpr size_t kFirstLines = 256;

  Subprocess() = default;
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  // Called on the reader thread once the child's output has ended (it has
  // exited, or closed both streams). Set before Start.
  void SetOnOutputEnd(std::function<void()> onEnd) { onOutputEnd_ = std::move(onEnd); }

  // Starts path (absolute) with args after the program name; extraEnv holds
  // "NAME=value" entries that replace or add to the client's environment.
  // Arguments are 1..kMaxArgumentBytes bytes without control characters.
  // False with a reason (UTF-8) when an argument is refused, the program
  // cannot be run, or one was started already.
  bool Start(const std::string& path, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
             std::string& error);

  pid_t Pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }

  // Waits at most timeoutMs for an output line that contains needle and
  // gives it in line. False when none came in time or the output ended.
  bool WaitForLine(std::string_view needle, int timeoutMs, std::string& line);

  // Whether the child has exited (it is then reaped); its wait status in
  // status. Never blocks.
  bool Ended(int* status = nullptr);

  // The last lines of its output, oldest first.
  std::vector<std::string> LastLines() const;

  // Ends the child: SIGTERM, up to graceMs for it to go, then SIGKILL; reaps
  // it and joins the reader. Safe to call twice.
  void Stop(int graceMs = 2000);

  // Whether an argument may be handed to a program.
  static bool IsSafeArgument(std::string_view argument);

 private:
  void ReadOutput(int fd);

  pid_t pid_ = -1;
  bool reaped_ = false;
  int status_ = 0;
  std::thread reader_;
  std::function<void()> onOutputEnd_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::string> lines_;  // the last kKeptLines lines
  std::vector<std::string> firstLines_;  // the first kFirstLines lines, for WaitForLine
  bool outputEnded_ = false;
};
