#pragma once
// Computer players at a server started inside the test: their options, and
// a whole frame played out on one message loop.
#include <chrono>
#include <cstdint>

#include "platform/MessageQueue.h"
#include "tests/server/ServerHarness.h"
#include "tools/bot/BotPlayer.h"

inline BotOptions BotNamed(const char* name, uint16_t port, uint32_t seed) {
  BotOptions o;
  o.host = "127.0.0.1";
  o.port = port;
  o.nameGbk = name;
  o.fast = true;
  o.skill = 8;
  o.seed = seed;
  o.seedGiven = true;
  return o;
}

// Runs both bots on one message loop until both are done, within a bound.
// The server's clock follows the real one, so its rate limits refill and its
// deadlines stand as they would for players.
inline bool PlayOut(TestServer& server, MessageQueue& queue, BotPlayer& a, BotPlayer& b, int limitSeconds = 900) {
  using Steady = std::chrono::steady_clock;
  const auto deadline = Steady::now() + std::chrono::seconds(limitSeconds);
  auto last = Steady::now();
  while (!(a.Done() && b.Done())) {
    const auto now = Steady::now();
    if (now > deadline) return false;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
    if (elapsed >= 20) {
      server.Advance(uint32_t(elapsed));
      last = now;
    }
    queue.PumpOnce(10);
  }
  return true;
}
