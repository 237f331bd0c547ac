#pragma once
// The server's log: one line per event worth an operator's attention, written
// to a sink (standard error by default, a capture in tests). Lines carry the
// table and connection they concern so that one offender can be traced.
#include <cstdarg>
#include <functional>
#include <mutex>
#include <string>

class ServerLog {
 public:
  using Sink = std::function<void(const std::string& line)>;

  ServerLog();  // writes to standard error with a UTC time stamp
  explicit ServerLog(Sink sink) : sink_(std::move(sink)) {}

  void Write(const char* format, ...) __attribute__((format(printf, 2, 3)));

 private:
  Sink sink_;
  std::mutex mutex_;  // the load generator and tests may log from other threads
};
