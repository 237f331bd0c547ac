#pragma once
// The PCM format a sound source produces and a device buffer plays, with the
// fields of a WAVE "fmt " chunk in their order.
#include <cstdint>

constexpr uint16_t PCM_FORMAT_TAG = 1;

struct PcmFormat {
  uint16_t formatTag = 0;       // 1 = PCM
  uint16_t channels = 0;        // 1 mono, 2 stereo
  uint32_t samplesPerSec = 0;   // frames per second
  uint32_t avgBytesPerSec = 0;  // blockAlign * samplesPerSec
  uint16_t blockAlign = 0;      // bytes per frame
  uint16_t bitsPerSample = 0;   // 8 (unsigned) or 16 (signed little-endian)
};

// A 16-bit PCM format with its derived fields filled in.
inline PcmFormat Pcm16Format(uint16_t channels, uint32_t rate) {
  PcmFormat f;
  f.formatTag = PCM_FORMAT_TAG;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.blockAlign = uint16_t(2 * channels);
  f.bitsPerSample = 16;
  f.avgBytesPerSec = f.blockAlign * rate;
  return f;
}
