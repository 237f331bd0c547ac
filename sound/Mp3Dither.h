#pragma once
// Conversion of the MP3 decoder's fixed-point samples (28 fraction bits) to
// 16 bits with error feedback and a little triangular noise, per channel.
#include <cstdint>

struct DitherState {
  int32_t error0 = 0;
  int32_t error1 = 0;
  int32_t error2 = 0;
  uint32_t random = 0;
};

// One sample through the channel's dither state d.
inline int16_t DitherSample(int32_t sample, DitherState& d) {
  // 64-bit sums: a sample near full scale plus the fed-back error must not
  // wrap round to the other sign.
  int64_t s = int64_t(sample) + d.error0 - d.error1 + d.error2;
  d.error2 = d.error1;
  d.error1 = d.error0 / 2;
  const uint32_t r = d.random * 1664525u + 1013904223u;
  int64_t out = s + 4096 + int64_t(r & 0x1FFF) - int64_t(d.random & 0x1FFF);
  d.random = r;
  constexpr int64_t kMax = 0x0FFFFFFF;
  constexpr int64_t kMin = -0x10000000;
  if (out > kMax) {
    out = kMax;
    if (s > kMax) s = kMax;
  }
  if (out < kMin) {
    out = kMin;
    if (s < kMin) s = kMin;
  }
  out &= ~int64_t(0x1FFF);
  d.error0 = int32_t(s - out);
  return int16_t(out >> 13);
}
