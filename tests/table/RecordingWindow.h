/*
 * Takes the place of a real window in tests: PostMessage stores each message in arrival order and
 * reports success, while Messages and Count read the list under the same mutex.
 */
#pragma once
// A window that records what is posted to it, from any thread.
#include <mutex>
#include <vector>

#include "interfaces/WindowHandle.h"

class RecordingWindow : public WindowHandle {
 public:
  struct Posted {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    friend bool operator==(const Posted&, const Posted&) = default;
  };

  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    std::lock_guard lock(mutex_);
    posted_.push_back({message, wParam, lParam});
    return true;
  }
  // Returns a copy, so the caller can compare it unlocked while posts continue.
  std::vector<Posted> Messages() {
    std::lock_guard lock(mutex_);
    return posted_;
  }
  size_t Count(uint32_t message) {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const Posted& p : posted_) n += p.message == message;
    return n;
  }

 private:
  std::mutex mutex_;
  std::vector<Posted> posted_;
};
