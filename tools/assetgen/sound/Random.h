#pragma once
// A small fixed-seed generator (xorshift64*) so that every run of the sound
// generator produces the same bytes; std:: distributions are not the same
// across standard libraries, so the conversions to ranges are done here.
#include <cstdint>

class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed ? seed : 0x9E3779B97F4A7C15ull) {}

  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, 1).
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }
  // Uniform in [-1, 1).
  double Bipolar() { return Unit() * 2.0 - 1.0; }
  // Uniform integer in [0, n); n > 0.
  int Below(int n) { return int(Next() % uint64_t(n)); }
  bool Chance(double p) { return Unit() < p; }

 private:
  uint64_t state_;
};
