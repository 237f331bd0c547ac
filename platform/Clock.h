#pragma once
// The one source of time: the millisecond tick count and the local date and
// time. Code that needs time takes a Clock& (DefaultClock() in production);
// tests pass a ManualClock and advance it instead of sleeping.
#include <cstdint>
#include <functional>
#include <memory>

struct LocalDateTime {
  int year;         // e.g. 2026
  int month;        // 1..12
  int day;          // 1..31
  int hour;         // 0..23
  int minute;       // 0..59
  int second;       // 0..59
  int millisecond;  // 0..999
  int dayOfWeek;    // 0 = Sunday
};

// True once `now` has reached `deadline`, across the 32-bit wrap of the tick
// count (deadlines are never more than 2^31 ms ahead).
constexpr bool TickReached(uint32_t now, uint32_t deadline) { return int32_t(now - deadline) >= 0; }

// Lets one thread wait for a tick deadline of its clock. Another thread can
// cancel the wait; a cancelled sleeper stays cancelled.
class ClockSleeper {
 public:
  virtual ~ClockSleeper() = default;
  // Blocks until the clock reaches `deadline` (true) or Cancel was called (false).
  virtual bool WaitUntil(uint32_t deadline) = 0;
  // Any thread; wakes a waiting WaitUntil and makes every later one return false.
  virtual void Cancel() = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, wrapping at 2^32 (GetTickCount).
  virtual uint32_t TickCount() const = 0;
  virtual LocalDateTime LocalTime() const = 0;
  // A sleeper for a thread that waits on this clock (the periodic timers).
  virtual std::unique_ptr<ClockSleeper> NewSleeper() = 0;
  // A manual clock never moves by itself: a message loop waiting on it waits
  // for messages only and is woken by the advance listeners.
  virtual bool IsManual() const { return false; }
  // Called (on the advancing thread) after each jump of a manual clock; real
  // clocks never call them. Returns an id for RemoveAdvanceListener.
  virtual int AddAdvanceListener(std::function<void()> listener) {
    (void)listener;
    return 0;
  }
  virtual void RemoveAdvanceListener(int id) { (void)id; }
};

// The operating system's monotonic clock and local time.
class SystemClock : public Clock {
 public:
  uint32_t TickCount() const override;
  LocalDateTime LocalTime() const override;
  std::unique_ptr<ClockSleeper> NewSleeper() override;
};

// The process default: a SystemClock unless SetDefaultClock replaced it.
Clock& DefaultClock();
// Replaces the process default (null restores the system clock). Set it before
// any object that captured the default is created.
void SetDefaultClock(Clock* clock);
