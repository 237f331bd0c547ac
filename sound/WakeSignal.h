#pragma once
// Wakes the engine thread: for a queued request or a signalled sound event.
// Notify never blocks or allocates, so the audio thread may call it.
#include <chrono>
#include <semaphore>

class WakeSignal {
 public:
  void Notify() { semaphore_.release(); }
  // Waits until notified or the time passed; true when notified. Leftover
  // notifications only cause a wake-up that finds nothing to do.
  bool WaitFor(std::chrono::milliseconds timeout) {
    if (!semaphore_.try_acquire_for(timeout)) return false;
    while (semaphore_.try_acquire()) {
    }
    return true;
  }
  void Wait() {
    semaphore_.acquire();
    while (semaphore_.try_acquire()) {
    }
  }

 private:
  std::counting_semaphore<> semaphore_{0};
};
