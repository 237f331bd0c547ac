#pragma once
// A periodic timer on a thread of its own (the multimedia timer): the callback
// runs every period on absolute deadlines of the Clock (start + n * period),
// so it does not drift. A tick that comes late is not made up: after a late
// callback the next deadline is the first one still ahead.
//
// Kill guarantees that no callback starts after it returns. From another
// thread it also waits for a running callback to finish. From inside the
// callback it only stops the timer: the current callback completes, the
// thread then ends by itself. Destroying the timer kills it; never destroy it
// from inside its own callback, and do not Kill from another thread while
// holding a lock the callback waits for (Kill waits for the callback).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/Clock.h"

class PeriodicTimer {
 public:
  explicit PeriodicTimer(Clock& clock = DefaultClock());
  ~PeriodicTimer();
  PeriodicTimer(const PeriodicTimer&) = delete;
  PeriodicTimer& operator=(const PeriodicTimer&) = delete;

  // Kills a running timer first. The first tick is one period from now.
  // False when periodMs is 0 or the thread cannot be started.
  bool Start(uint32_t periodMs, std::function<void()> callback);
  void Kill();
  bool IsRunning() const;

 private:
  struct Run;
  void JoinFinished();
  Clock& clock_;
  std::shared_ptr<Run> run_;
  std::shared_ptr<Run> finished_;
  mutable std::mutex stateMutex_;  // guards run_ and finished_  // killed from its own callback, not joined yet
};
