#include "sound/SoundLog.h"

#include <cstdio>
#include <mutex>

#include "platform/Files.h"
#include "platform/WritableFolder.h"

namespace {

class LogFile {
 public:
  LogFile() : file_(std::fopen((WritableFolder(WritableKind::State, CurrentDirectory()) / "sound.log").c_str(), "w")) {}
  ~LogFile() {
    if (file_) std::fclose(file_);
  }
  void Write(std::string_view line) {
    if (!file_) return;
    // Every engine thread of the process writes here; a line stays whole.
    std::lock_guard<std::mutex> lock(mutex_);
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
  std::mutex mutex_;
};

// Constructed when the library is loaded, destroyed when it is unloaded.
LogFile g_log;

}  // namespace

void SoundLog(std::string_view line) { g_log.Write(line); }
