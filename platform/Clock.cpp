/*
 * Reads the monotonic clock as a wrapping 32-bit millisecond tick and the realtime clock as local
 * calendar fields, and lets a thread sleep until a tick. A sleeper keeps a reference to the clock
 * that made it, so that clock must outlive it. The process default is one atomic pointer, where
 * null selects a static clock built on first use.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>

namespace {

class SystemSleeper : public ClockSleeper {
 public:
  explicit SystemSleeper(const SystemClock& clock) : clock_(clock) {}

  bool WaitUntil(uint32_t deadline) override {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (cancelled_) return false;
      // Read again after each wake, since wait_for may return early. The unsigned difference
      // survives the wrap: now 0xFFFFFFF0 and deadline 0x10 give 32 ms.
      uint32_t now = clock_.TickCount();
      if (TickReached(now, deadline)) return true;
      // The monotonic clock behind TickCount and steady_clock are the same
      // source, so waiting the difference lands on the deadline.
      cv_.wait_for(lock, std::chrono::milliseconds(deadline - now));
    }
  }

  void Cancel() override {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    cv_.notify_all();
  }

 private:
  const SystemClock& clock_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool cancelled_ = false;
};

SystemClock& TheSystemClock() {
  static SystemClock clock;
  return clock;
}

std::atomic<Clock*> g_defaultClock{nullptr};

}  // namespace

uint32_t SystemClock::TickCount() const {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t ms = uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u;
  // Dropping the high bits makes the wrap: 4294967301 ms becomes tick 5.
  return uint32_t(ms);
}

LocalDateTime SystemClock::LocalTime() const {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  tm parts;
  localtime_r(&ts.tv_sec, &parts);
  return LocalDateTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                       parts.tm_sec,         int(ts.tv_nsec / 1000000), parts.tm_wday};
}

std::unique_ptr<ClockSleeper> SystemClock::NewSleeper() { return std::make_unique<SystemSleeper>(*this); }

Clock& DefaultClock() {
  Clock* clock = g_defaultClock.load();
  return clock ? *clock : TheSystemClock();
}

void SetDefaultClock(Clock* clock) { g_defaultClock.store(clock); }
