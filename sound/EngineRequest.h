#pragma once
// A request on its way to the engine thread, and the thread's queue.
//
// A caller that waits keeps a reference to the record and blocks on its reply
// semaphore; on a time-out it marks the record abandoned and walks away. The
// engine answers only records still waited for. The record itself is shared
// by both sides and freed by whichever lets go last, so neither side can touch
// it after the other freed it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <semaphore>

#include "interfaces/ISoundPlayer.h"
#include "sound/WakeSignal.h"

// Engine thread messages.
enum EngineMessage : uint32_t {
  MSG_SOUND_PLAY = 1901,
  MSG_SOUND_QUIT = 1902,
  MSG_SOUND_STOP = 1903,
  MSG_SOUND_VOLUME = 1904,
  MSG_SOUND_PLAY_AFTER = 1905,
  MSG_SOUND_PLAYING_COUNT = 1906,
  MSG_SOUND_QUEUED_COUNT = 1907,
  MSG_SOUND_IS_PLAYING = 1908,
  MSG_SOUND_IS_QUEUED = 1909,
  MSG_SOUND_BKMUSIC = 1910,
  MSG_SOUND_STOP_BKMUSIC = 1911,
  MSG_SOUND_STOP_ALL = 1912,
  MSG_SOUND_PLAY_MEMORY = 1913,
  MSG_SOUND_LOAD_MEMORY = 1914,
  MSG_SOUND_UNLOAD_MEMORY = 1915,
};

struct EngineRequest {
  enum State : int { PENDING = 0, ANSWERED = 1, ABANDONED = 2 };

  uint32_t message = 0;
  intptr_t lParam = 0;
  // The request: one of these, by message.
  PlayRequest play{};
  AfterRequest after{};
  MemoryPlayRequest memory{};
  char name[SOUND_NAME_SIZE] = {};  // background music, memory files
  int32_t id = -1;                  // the sound, or the id taken for a new one
  int32_t flag = 0;                 // startQueued, loop
  int32_t kind = 0;                 // volume kind
  int32_t volume = 0;
  // The reply.
  bool wait = false;
  std::binary_semaphore reply{0};
  std::atomic<int> state{PENDING};
  int32_t result = 0;

  // Caller: waits for the answer; false (and the record abandoned) on a time-out.
  bool AwaitReply(std::chrono::milliseconds timeout) {
    if (reply.try_acquire_for(timeout)) return true;
    int expected = PENDING;
    if (state.compare_exchange_strong(expected, ABANDONED)) return false;
    reply.acquire();  // answered just now: the signal is on its way
    return true;
  }
  // Engine: hands the answer over unless the caller gave up.
  void Answer(int32_t value) {
    result = value;
    int expected = PENDING;
    if (wait && state.compare_exchange_strong(expected, ANSWERED)) reply.release();
  }
};

using RequestPtr = std::shared_ptr<EngineRequest>;

inline RequestPtr NewRequest(uint32_t message, bool wait = false) {
  auto r = std::make_shared<EngineRequest>();
  r->message = message;
  r->wait = wait;
  return r;
}

// Requests in the order posted; Post fails once the engine has quit.
class RequestQueue {
 public:
  explicit RequestQueue(WakeSignal* wake) : wake_(wake) {}
  bool Post(RequestPtr request) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (closed_) return false;
      queue_.push_back(std::move(request));
    }
    wake_->Notify();
    return true;
  }
  RequestPtr TryPop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return nullptr;
    RequestPtr r = std::move(queue_.front());
    queue_.pop_front();
    return r;
  }
  bool Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.empty();
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = false;
  }
  void Close() {
    std::lock_guard<std::mutex> lock(mutex_);
    closed_ = true;
    queue_.clear();
  }

 private:
  WakeSignal* wake_;
  mutable std::mutex mutex_;
  std::deque<RequestPtr> queue_;
  bool closed_ = true;
};
