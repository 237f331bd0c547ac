/*
 * Formats each message into a 1024-byte buffer, cutting longer text at 1023 characters, and passes
 * it to the sink. Only the sink call holds the mutex, which keeps lines from different threads
 * apart.
 */
#include "server/ServerLog.h"

#include <cstdio>
#include <ctime>

ServerLog::ServerLog()
    : sink_([](const std::string& line) {
        char stamp[32];
        const std::time_t now = std::time(nullptr);
        std::tm utc{};
        gmtime_r(&now, &utc);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
      }) {}

void ServerLog::Write(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::lock_guard<std::mutex> lock(mutex_);
  if (sink_) sink_(text);
}
