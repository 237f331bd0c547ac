#pragma once
// Runs the window thread's loop until a condition holds, waiting on the
// queue (and so on socket notices) for at most a generous bound.
#include <chrono>
#include <functional>

#include "platform/MessageQueue.h"

inline bool PumpUntil(MessageQueue& queue, const std::function<bool()>& done, int timeoutMs = 10000) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    queue.PumpOnce(10);
  }
  return true;
}
