#include "platform/Subprocess.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// Closes every descriptor from first up in the child, so that nothing of the
// client (its sockets, its window system connection) stays open in it.
// Only async-signal-safe calls: the child of a many-threaded program.
void CloseDescriptorsFrom(unsigned first) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, first, ~0u, 0u) == 0) return;
#endif
  const long last = sysconf(_SC_OPEN_MAX);
  for (long fd = first; fd < (last > 0 && last < 65536 ? last : 65536); ++fd) close(int(fd));
}

bool SameName(const std::string& a, const std::string& b) {
  const size_t ea = a.find('='), eb = b.find('=');
  return ea != std::string::npos && ea == eb && a.compare(0, ea, b, 0, eb) == 0;
}

}  // namespace

Subprocess::~Subprocess() { Stop(); }

bool Subprocess::IsSafeArgument(std::string_view argument) {
  if (argument.empty() || argument.size() > kMaxArgumentBytes) return false;
  for (char c : argument)
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F) return false;
  return true;
}

bool Subprocess::Start(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv, std::string& error) {
  if (pid_ > 0) {
    error = "程序已经启动";
    return false;
  }
  if (path.empty() || path.front() != '/' || !IsSafeArgument(path) || args.size() > kMaxArguments) {
    error = "程序路径或参数不对";
    return false;
  }
  for (const std::string& a : args) {
    if (!IsSafeArgument(a)) {
      error = "程序参数不对";
      return false;
    }
  }
  // Everything the child needs is built before fork: after it, the child may
  // only make async-signal-safe calls.
  std::vector<char*> argv = {const_cast<char*>(path.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (const std::string& x : extraEnv) replaced = replaced || SameName(x, entry);
    if (!replaced) env.push_back(entry);
  }
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int output[2], failure[2];
  if (pipe2(output, O_CLOEXEC) != 0) {
    error = std::string("无法创建管道：") + std::strerror(errno);
    return false;
  }
  if (pipe2(failure, O_CLOEXEC) != 0) {
    error = std::string("无法创建管道：") + std::strerror(errno);
    close(output[0]);
    close(output[1]);
    return false;
  }
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    // Killed with the thread that started it; if the client died before the
    // signal was set, nobody would send it: leave at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    // A group of its own: a Ctrl+C meant for the client does not reach it;
    // the client stops it in order.
    setpgid(0, 0);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull >= 0) dup2(devNull, 0);
    dup2(output[1], 1);
    dup2(output[1], 2);
    const int report = failure[1];
    if (report != 3) {
      dup2(report, 3);
      fcntl(3, F_SETFD, FD_CLOEXEC);
    }
    // Keeps descriptor 3 (the failure pipe, closed by a successful exec).
    CloseDescriptorsFrom(4);
    execve(path.c_str(), argv.data(), envp.data());
    const int code = errno;
    ssize_t ignored = write(3, &code, sizeof code);
    (void)ignored;
    _exit(127);
  }
  close(output[1]);
  close(failure[1]);
  if (pid < 0) {
    error = std::string("无法启动程序：") + std::strerror(errno);
    close(output[0]);
    close(failure[0]);
    return false;
  }
  pid_ = pid;
  reaped_ = false;
  int code = 0;
  ssize_t n;
  do n = read(failure[0], &code, sizeof code);
  while (n < 0 && errno == EINTR);
  close(failure[0]);
  if (n == ssize_t(sizeof code)) {
    waitpid(pid, &status_, 0);
    reaped_ = true;
    pid_ = -1;
    close(output[0]);
    error = "无法运行 " + path + "：" + std::strerror(code);
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    lines_.clear();
    firstLines_.clear();
    outputEnded_ = false;
  }
  reader_ = std::thread([this, fd = output[0]] { ReadOutput(fd); });
  return true;
}

void Subprocess::ReadOutput(int fd) {
  std::string partial;
  char buf[4096];
  const auto addLine = [this](std::string line) {
    std::lock_guard lock(mutex_);
    if (firstLines_.size() < kFirstLines) firstLines_.push_back(line);
    lines_.push_back(std::move(line));
    if (lines_.size() > kKeptLines) lines_.pop_front();
    changed_.notify_all();
  };
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        addLine(std::move(partial));
        partial.clear();
      } else if (partial.size() < kMaxLineBytes) {
        partial += buf[i];
      }
    }
  }
  if (!partial.empty()) addLine(std::move(partial));
  close(fd);
  {
    std::lock_guard lock(mutex_);
    outputEnded_ = true;
    changed_.notify_all();
  }
  if (onOutputEnd_) onOutputEnd_();
}

bool Subprocess::WaitForLine(std::string_view needle, int timeoutMs, std::string& line) {
  std::unique_lock lock(mutex_);
  size_t looked = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    for (; looked < firstLines_.size(); ++looked) {
      if (firstLines_[looked].find(needle) != std::string::npos) {
        line = firstLines_[looked];
        return true;
      }
    }
    if (outputEnded_ || pid_ <= 0) return false;
    if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && looked == firstLines_.size()) return false;
  }
}

bool Subprocess::Ended(int* status) {
  if (pid_ <= 0 && !reaped_) return false;
  if (!reaped_) {
    int s = 0;
    const pid_t r = waitpid(pid_, &s, WNOHANG);
    if (r == 0) return false;
    // Reaped by someone else (or gone): it has ended all the same.
    status_ = r == pid_ ? s : 0;
    reaped_ = true;
  }
  if (status) *status = status_;
  return true;
}

std::vector<std::string> Subprocess::LastLines() const {
  std::lock_guard lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

void Subprocess::Stop(int graceMs) {
  if (pid_ > 0 && !Ended()) {
    kill(pid_, SIGTERM);
    {
      // The output ends when the child does; waiting on it needs no polling.
      std::unique_lock lock(mutex_);
      changed_.wait_for(lock, std::chrono::milliseconds(graceMs), [this] { return outputEnded_; });
    }
    if (!Ended()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status_, 0);
      reaped_ = true;
    }
  }
  if (reader_.joinable()) reader_.join();
}
