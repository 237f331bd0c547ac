/*
 * Swaps the process image through execve, so the process id stays the same while the code, stack
 * and heap of the old run vanish.
 */
#include "platform/ProgramRestart.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

extern char** environ;

void RestartProgram(const std::vector<std::string>& args) {
  char self[PATH_MAX];
  // readlink writes no terminator, so one byte is kept back for it.
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return;
  self[n] = '\0';
  std::vector<char*> argv = {self};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Every descriptor beyond the standard three closes with the old image.
#ifdef SYS_close_range
  if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) != 0)
#endif
  {
    // Descriptors are only marked, not closed, so they stay open if execve fails.
    for (int fd = 3; fd < 1024; ++fd) {
      const int flags = fcntl(fd, F_GETFD);
      if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
  }
  execve(self, argv.data(), environ);
}
