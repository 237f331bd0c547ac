#pragma once
// The Cuevora program started as a child process with SDL's dummy drivers,
// for the tests that meet it as the lobby and a server do: its exit code and
// its standard error (where, without a display, message boxes write their
// text). Every wait is bounded.
#include <poll.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/shell/LoopbackServer.h"
#include "tests/support/ChildProcess.h"

class Program : public ChildProcess {
 public:
  // extraEnv: "NAME=value" entries added to the program's environment.
  explicit Program(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
      : ChildProcess("Cuevora", args, ChildOptions{extraEnv, {}, false}) {}

  // Standard error so far.
  const std::string& Errors() { return Output(); }
  // Waits until standard error contains text.
  bool WaitForError(const std::string& text, int timeoutMs = 10000) { return WaitForOutput(text, timeoutMs); }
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
