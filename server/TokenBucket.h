#pragma once
// A token bucket on the millisecond tick count: `burst` tokens at most, one
// more every `refillMs`. Used for the chat rate and the frame rate of a
// connection.
#include <cstdint>

class TokenBucket {
 public:
  TokenBucket(uint32_t burst, uint32_t refillMs, uint32_t now)
      : burst_(burst), refillMs_(refillMs), tokens_(burst), last_(now) {}

  // Takes one token if there is one.
  bool Take(uint32_t now) {
    const uint32_t elapsed = now - last_;  // wraps correctly with the tick count
    const uint32_t gained = elapsed / refillMs_;
    if (gained > 0) {
      tokens_ = gained >= burst_ - tokens_ ? burst_ : tokens_ + gained;
      last_ += gained * refillMs_;
      if (tokens_ == burst_) last_ = now;
    }
    if (tokens_ == 0) return false;
    --tokens_;
    return true;
  }

 private:
  uint32_t burst_;
  uint32_t refillMs_;
  uint32_t tokens_;
  uint32_t last_;
};
