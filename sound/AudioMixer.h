#pragma once
// Our software stand-in for a hardware-mixing audio device: it adds up every
// playing SoundBuffer, converting rate and channels, into the stereo 16-bit
// output. Mix runs on the audio thread and never blocks or allocates; the
// engine thread attaches and detaches buffers through atomic slots and, when
// it must free or rewrite a buffer, waits for the mix in progress to end.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/PcmFormat.h"
#include "sound/SoundBuffer.h"

class AudioMixer {
 public:
  // Room for the 61 sounds, the background music and the MIDI synthesiser.
  static constexpr int kSlots = 128;
  static constexpr uint32_t kChannels = 2;

  explicit AudioMixer(uint32_t outputRate);
  uint32_t OutputRate() const { return outputRate_; }

  // Whether buffers can have this format: 8- or 16-bit PCM of 1 or 2
  // channels at 1000..192000 Hz, with consistent block and byte rates.
  static bool Playable(const PcmFormat& format);

  // A buffer of `size` bytes in `format`; null when the format is not
  // Playable or the size is 0 or not whole frames.
  std::unique_ptr<SoundBuffer> CreateBuffer(const PcmFormat& format, uint32_t size);

  // Audio thread: writes `frames` stereo frames to out.
  void Mix(int16_t* out, uint32_t frames);

  // Engine thread (SoundBuffer uses these).
  bool Attach(SoundBuffer* buffer);
  void Detach(SoundBuffer* buffer);

 private:
  void WaitUntilNotMixing() const;

  uint32_t outputRate_;
  std::array<std::atomic<SoundBuffer*>, kSlots> slots_{};
  std::atomic<uint32_t> mixing_{0};  // odd while a Mix runs
};
