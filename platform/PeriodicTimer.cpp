#include "platform/PeriodicTimer.h"

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

struct PeriodicTimer::Run {
  std::unique_ptr<ClockSleeper> sleeper;
  std::function<void()> callback;
  uint32_t period = 0;
  uint32_t firstDeadline = 0;
  std::atomic<bool> stopped{false};
  std::thread thread;
  // Held while a callback runs, so that Kill from another thread can be sure
  // no callback starts after it has set `stopped`.
  std::mutex callbackMutex;
};


PeriodicTimer::PeriodicTimer(Clock& clock) : clock_(clock) {}

PeriodicTimer::~PeriodicTimer() {
  Kill();
  JoinFinished();
}

bool PeriodicTimer::Start(uint32_t periodMs, std::function<void()> callback) {
  Kill();
  JoinFinished();
  if (periodMs == 0 || !callback) return false;
  auto run = std::make_shared<Run>();
  run->sleeper = clock_.NewSleeper();
  run->callback = std::move(callback);
  run->period = periodMs;
  run->firstDeadline = clock_.TickCount() + periodMs;
  // Held until the thread and run_ are stored, so that a Kill from the first
  // callback sees them.
  std::lock_guard lock(stateMutex_);
  try {
    Clock& clock = clock_;
    run->thread = std::thread([run, &clock] {
      uint32_t deadline = run->firstDeadline;
      while (run->sleeper->WaitUntil(deadline)) {
        {
          std::lock_guard lock(run->callbackMutex);
          if (run->stopped.load()) break;
          run->callback();
        }
        if (run->stopped.load()) break;
        // Next deadline: the first multiple of the period still ahead.
        uint32_t now = clock.TickCount();
        deadline += run->period;
        if (TickReached(now, deadline)) deadline += ((now - deadline) / run->period + 1) * run->period;
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  run_ = std::move(run);
  return true;
}

void PeriodicTimer::Kill() {
  std::shared_ptr<Run> run;
  std::shared_ptr<Run> older;
  {
    std::lock_guard lock(stateMutex_);
    run = std::move(run_);
    if (!run) return;
    run->stopped.store(true);
    run->sleeper->Cancel();
    if (run->thread.get_id() == std::this_thread::get_id()) {
      // Called from the callback: the loop sees `stopped` when the callback
      // returns and ends. The thread is joined later, from another thread.
      older = std::move(finished_);
      finished_ = std::move(run);
    }
  }
  if (older) {
    if (older->thread.joinable()) older->thread.join();  // an earlier run, already ending
    return;
  }
  if (!run) return;
  if (run->thread.joinable()) run->thread.join();
  JoinFinished();
}

void PeriodicTimer::JoinFinished() {
  std::shared_ptr<Run> finished;
  {
    std::lock_guard lock(stateMutex_);
    if (!finished_ || finished_->thread.get_id() == std::this_thread::get_id()) return;
    finished = std::move(finished_);
  }
  if (finished->thread.joinable()) finished->thread.join();
}

bool PeriodicTimer::IsRunning() const {
  std::lock_guard lock(stateMutex_);
  return run_ && !run_->stopped.load();
}
