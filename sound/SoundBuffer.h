#pragma once
// A device buffer: one sound's own PCM bytes, played once or as a ring, with
// its play cursor, volume and position notices. The engine thread writes the
// bytes (Lock/Unlock) and controls it; the audio thread reads the bytes,
// moves the cursor and signals the notices. They share only atomics: the
// audio thread never waits for the engine.
#include <atomic>
#include <cstdint>
#include <memory>

#include "sound/PcmFormat.h"
#include "sound/SoundEvent.h"

class AudioMixer;

// Volume levels are hundredths of a decibel, from 0 (full) down to -10000
// (silence).
constexpr int32_t VOLUME_LEVEL_MAX = 0;
constexpr int32_t VOLUME_LEVEL_SILENT = -10000;

class SoundBuffer {
 public:
  static constexpr int kMaxNotices = 8;

  SoundBuffer(AudioMixer* mixer, const PcmFormat& format, uint32_t size);
  SoundBuffer(const SoundBuffer&) = delete;
  SoundBuffer& operator=(const SoundBuffer&) = delete;
  ~SoundBuffer();

  const PcmFormat& Format() const { return format_; }
  uint32_t Size() const { return size_; }

  // Each offset signals event when the play cursor reaches it. Only while
  // the buffer is stopped; false for a bad offset or too many.
  bool SetNotices(const uint32_t* offsets, int count, SoundEvent* event);

  // The bytes from offset up to offset + size (cut at the buffer's end) for
  // writing; *lockedSize is how many. Null for an offset outside the buffer.
  uint8_t* Lock(uint32_t offset, uint32_t size, uint32_t* lockedSize);
  // Makes the written bytes visible to the audio thread.
  void Unlock();

  // Plays from the current position, looping round the ring or once to the
  // end. False when the device has no room for another playing buffer.
  bool Play(bool looping);
  // Stops; on return the audio thread no longer reads the buffer.
  void Stop();
  bool IsPlaying() const { return playing_.load(std::memory_order_acquire); }
  void SetCurrentPosition(uint32_t byteOffset);
  // The play cursor in bytes (the buffer's size once a one-shot play ended).
  uint32_t GetCurrentPosition() const;

  void SetVolume(int32_t level);
  int32_t GetVolume() const { return level_.load(std::memory_order_relaxed); }
  float Gain() const { return gain_.load(std::memory_order_relaxed); }

  // Audio thread: adds `frames` stereo frames at outRate to acc.
  void MixInto(float* acc, uint32_t frames);

 private:
  void ReadFrame(uint32_t index, float* left, float* right) const;
  void SignalNotices(uint32_t fromByte, uint32_t toByte, bool wrapped);

  AudioMixer* mixer_;
  PcmFormat format_;
  uint32_t size_;
  uint32_t frameCount_;
  uint64_t step_;  // source frames per output frame, 32.32 fixed point
  std::unique_ptr<uint8_t[]> data_;
  uint32_t notices_[kMaxNotices] = {};
  int noticeCount_ = 0;
  SoundEvent* event_ = nullptr;
  bool attached_ = false;  // engine thread only
  std::atomic<bool> playing_{false};
  std::atomic<bool> looping_{false};
  std::atomic<uint64_t> position_{0};  // in source frames, 32.32 fixed point
  std::atomic<uint32_t> dataVersion_{0};
  std::atomic<int32_t> level_{0};
  std::atomic<float> gain_{1.0f};
};

// The gain factor for a level in hundredths of a decibel (0 at -10000).
float LevelToGain(int32_t level);
