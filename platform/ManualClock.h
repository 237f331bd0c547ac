#pragma once
// A clock that moves only when told to. Advance() wakes every timer thread
// whose deadline has come and returns only after each of them has finished
// its tick and is waiting again, so a test sees the effect of an advance as
// soon as Advance returns, without sleeping.
//
// Do not hold a lock in the advancing thread that a timer callback needs:
// Advance waits for that callback.
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

#include "platform/Clock.h"

class ManualClock : public Clock {
 public:
  explicit ManualClock(uint32_t startTick = 1000);
  ~ManualClock() override;

  uint32_t TickCount() const override;
  LocalDateTime LocalTime() const override;
  std::unique_ptr<ClockSleeper> NewSleeper() override;
  bool IsManual() const override { return true; }
  int AddAdvanceListener(std::function<void()> listener) override;
  void RemoveAdvanceListener(int id) override;

  // Moves the tick count (and the local time) forward by ms.
  void Advance(uint32_t ms);
  // Sets the local time; it then moves along with Advance.
  void SetLocalTime(const LocalDateTime& time);

 private:
  class Sleeper;
  friend class Sleeper;
  bool AllSettledLocked() const;

  mutable std::mutex mutex_;
  std::condition_variable settled_;
  uint32_t now_;
  uint32_t localBaseTick_;
  LocalDateTime localBase_;
  std::set<Sleeper*> sleepers_;
  std::map<int, std::function<void()>> listeners_;
  int nextListenerId_ = 1;
};
