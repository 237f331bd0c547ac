#pragma once
// An auto-reset event that a device buffer's position notices signal (on the
// audio thread) and the engine thread tests and clears.
#include <atomic>

#include "sound/WakeSignal.h"

class SoundEvent {
 public:
  explicit SoundEvent(WakeSignal* wake = nullptr) : wake_(wake) {}
  void Signal() {
    set_.store(true, std::memory_order_release);
    if (wake_) wake_->Notify();
  }
  // True (and cleared) when it was signalled.
  bool TakeSignal() { return set_.exchange(false, std::memory_order_acq_rel); }
  bool IsSignalled() const { return set_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> set_{false};
  WakeSignal* wake_;
};
