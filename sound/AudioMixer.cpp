/*
 * Sums the attached buffers into a float accumulator in chunks of up to 256 frames, then brings
 * each sum into the 16-bit range. Attach and Detach change the slots that Mix reads, while mixing_
 * counts both the start and the end of each Mix. Detach clears the slot first and only then waits,
 * so after it returns no mix still uses that buffer.
 */
#include "sound/AudioMixer.h"

#include <algorithm>
#include <thread>

AudioMixer::AudioMixer(uint32_t outputRate) : outputRate_(outputRate ? outputRate : 44100) {
  for (auto& slot : slots_) slot.store(nullptr, std::memory_order_relaxed);
}

bool AudioMixer::Playable(const PcmFormat& f) {
  const bool bitsOk = f.bitsPerSample == 8 || f.bitsPerSample == 16;
  const bool channelsOk = f.channels == 1 || f.channels == 2;
  // The derived fields must agree with the others: 16-bit stereo at 44100 Hz needs a blockAlign of
  // 4 and an avgBytesPerSec of 176400.
  return f.formatTag == PCM_FORMAT_TAG && bitsOk && channelsOk && f.samplesPerSec >= 1000 &&
         f.samplesPerSec <= 192000 && f.blockAlign == f.channels * f.bitsPerSample / 8 &&
         f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

std::unique_ptr<SoundBuffer> AudioMixer::CreateBuffer(const PcmFormat& f, uint32_t size) {
  if (!Playable(f) || size == 0 || size % f.blockAlign != 0) return nullptr;
  return std::make_unique<SoundBuffer>(this, f, size);
}

void AudioMixer::Mix(int16_t* out, uint32_t frames) {
  mixing_.fetch_add(1, std::memory_order_seq_cst);
  constexpr uint32_t kChunk = 256;
  float acc[kChunk * kChannels];
  while (frames > 0) {
    const uint32_t n = std::min(frames, kChunk);
    std::fill(acc, acc + n * kChannels, 0.0f);
    for (auto& slot : slots_) {
      SoundBuffer* buffer = slot.load(std::memory_order_seq_cst);
      if (buffer) buffer->MixInto(acc, n);
    }
    for (uint32_t i = 0; i < n * kChannels; ++i) {
      // Two loud buffers can add up to 40000, which int16_t cannot hold; the clamp turns that into
      // 32767 before the cast.
      const float v = std::clamp(acc[i], -32768.0f, 32767.0f);
      out[i] = int16_t(v);
    }
    out += n * kChannels;
    frames -= n;
  }
  mixing_.fetch_add(1, std::memory_order_release);
}

bool AudioMixer::Attach(SoundBuffer* buffer) {
  for (auto& slot : slots_) {
    if (slot.load(std::memory_order_relaxed) == nullptr) {
      slot.store(buffer, std::memory_order_release);
      return true;
    }
  }
  return false;
}

void AudioMixer::Detach(SoundBuffer* buffer) {
  for (auto& slot : slots_) {
    if (slot.load(std::memory_order_relaxed) == buffer) {
      slot.store(nullptr, std::memory_order_seq_cst);
      WaitUntilNotMixing();
      return;
    }
  }
}

void AudioMixer::WaitUntilNotMixing() const {
  // A mix that started before the slot was cleared may still hold the
  // buffer; one that starts later cannot see it.
  const uint32_t seen = mixing_.load(std::memory_order_seq_cst);
  // Waiting for any change, not for an even count, lets the loop end even if the next Mix starts
  // at once: 5 may already have become 7.
  if ((seen & 1) == 0) return;
  while (mixing_.load(std::memory_order_acquire) == seen) std::this_thread::yield();
}
