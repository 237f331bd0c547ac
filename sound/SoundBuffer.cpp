/*
 * Keeps one sound's bytes and mixes them, resampled to the device rate, into a float accumulator.
 * Play sets the flags and attaches the buffer to the mixer; MixInto then advances the cursor, adds
 * the scaled samples, signals the event and clears playing_ when a one-shot ends. Such a buffer
 * remains attached until Stop. The cursor and the step are 32.32 fixed point, so the upper half is
 * a frame index and the lower half the fraction between two frames.
 */
#include "sound/SoundBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sound/AudioMixer.h"

float LevelToGain(int32_t level) {
  if (level <= VOLUME_LEVEL_SILENT) return 0.0f;
  if (level >= VOLUME_LEVEL_MAX) return 1.0f;
  // 2000 hundredths of a decibel are a factor of ten in amplitude: -2000 gives 0.1.
  return float(std::pow(10.0, double(level) / 2000.0));
}

// A 22050 Hz sound on a 44100 Hz device gets a step of 0x80000000, half a frame. blockAlign and
// the output rate must not be zero, as both are divisors.
SoundBuffer::SoundBuffer(AudioMixer* mixer, const PcmFormat& format, uint32_t size)
    : mixer_(mixer),
      format_(format),
      size_(size),
      frameCount_(size / format.blockAlign),
      step_((uint64_t(format.samplesPerSec) << 32) / mixer->OutputRate()),
      data_(new uint8_t[size]) {
  // 8-bit samples are unsigned, so their silence is the midpoint 0x80.
  std::memset(data_.get(), format.bitsPerSample == 8 ? 0x80 : 0, size);
}

SoundBuffer::~SoundBuffer() { Stop(); }

bool SoundBuffer::SetNotices(const uint32_t* offsets, int count, SoundEvent* event) {
  // The audio thread reads the notices without atomics, so they may not change while attached. A
  // one-shot that has ended still needs Stop first.
  if (attached_ || count < 0 || count > kMaxNotices) return false;
  // An offset equal to the size is allowed; it marks the end of the buffer.
  for (int i = 0; i < count; ++i)
    if (offsets[i] > size_) return false;
  std::copy(offsets, offsets + count, notices_);
  noticeCount_ = count;
  event_ = event;
  return true;
}

// A request across the ring's end is cut, not wrapped: with size 1000, offset 900 and 300 bytes
// wanted, 100 are granted and the other 200 need a second Lock at 0.
uint8_t* SoundBuffer::Lock(uint32_t offset, uint32_t size, uint32_t* lockedSize) {
  if (offset >= size_) {
    *lockedSize = 0;
    return nullptr;
  }
  *lockedSize = std::min(size, size_ - offset);
  return data_.get() + offset;
}

void SoundBuffer::Unlock() { dataVersion_.fetch_add(1, std::memory_order_release); }

bool SoundBuffer::Play(bool looping) {
  looping_.store(looping, std::memory_order_relaxed);
  // A one-shot buffer that reached its end plays again from the start.
  if (!looping && (position_.load(std::memory_order_relaxed) >> 32) >= frameCount_)
    position_.store(0, std::memory_order_relaxed);
  // Stored last with release order, so that an audio thread seeing true also sees the looping flag
  // and position set above.
  playing_.store(true, std::memory_order_release);
  if (!attached_) {
    if (!mixer_->Attach(this)) {
      playing_.store(false, std::memory_order_release);
      return false;
    }
    attached_ = true;
  }
  return true;
}

// The cursor is left where it is, so a later Play resumes from there.
void SoundBuffer::Stop() {
  playing_.store(false, std::memory_order_release);
  if (attached_) {
    mixer_->Detach(this);
    attached_ = false;
  }
}

void SoundBuffer::SetCurrentPosition(uint32_t byteOffset) {
  // Rounds down to a whole frame, so left and right cannot swap: with 4-byte frames, offset 1002
  // becomes 1000.
  const uint32_t frame = std::min(byteOffset, size_) / format_.blockAlign;
  position_.store(uint64_t(frame) << 32, std::memory_order_release);
}

uint32_t SoundBuffer::GetCurrentPosition() const {
  const uint64_t frame = position_.load(std::memory_order_acquire) >> 32;
  return uint32_t(std::min<uint64_t>(frame, frameCount_)) * format_.blockAlign;
}

void SoundBuffer::SetVolume(int32_t level) {
  level = std::clamp(level, VOLUME_LEVEL_SILENT, VOLUME_LEVEL_MAX);
  level_.store(level, std::memory_order_relaxed);
  gain_.store(LevelToGain(level), std::memory_order_relaxed);
}

void SoundBuffer::ReadFrame(uint32_t index, float* left, float* right) const {
  const uint8_t* p = data_.get() + size_t(index) * format_.blockAlign;
  if (format_.bitsPerSample == 16) {
    const float l = float(int16_t(uint16_t(p[0] | p[1] << 8)));
    *left = l;
    *right = format_.channels == 2 ? float(int16_t(uint16_t(p[2] | p[3] << 8))) : l;
  } else {
    // Brings 8-bit samples to the 16-bit range: 0 becomes -32768 and 255 becomes 32512.
    const float l = float((int(p[0]) - 128) * 256);
    *left = l;
    *right = format_.channels == 2 ? float((int(p[1]) - 128) * 256) : l;
  }
}

void SoundBuffer::SignalNotices(uint32_t fromByte, uint32_t toByte, bool wrapped) {
  if (!event_) return;
  for (int i = 0; i < noticeCount_; ++i) {
    // With a move from 900 round to 50, offsets 950 and 20 fire but 500 does not. The starting
    // offset is excluded because the previous move already covered it; offset 0 therefore fires
    // only on a wrap.
    const uint32_t o = notices_[i];
    // A notice fires when the cursor reaches its offset: o in (from, to],
    // or, after a wrap, in (from, end) or [0, to].
    const bool reached = wrapped ? (o > fromByte || o <= toByte) : (o > fromByte && o <= toByte);
    if (reached) {
      event_->Signal();
      return;  // one event per sound: one signal says it all
    }
  }
}

void SoundBuffer::MixInto(float* acc, uint32_t frames) {
  if (!playing_.load(std::memory_order_acquire)) return;
  dataVersion_.load(std::memory_order_acquire);  // see the engine's last Unlock
  const bool looping = looping_.load(std::memory_order_relaxed);
  const float gain = gain_.load(std::memory_order_relaxed);
  uint64_t pos = position_.load(std::memory_order_relaxed);
  const uint64_t end = uint64_t(frameCount_) << 32;
  const uint32_t fromByte = uint32_t(pos >> 32) * format_.blockAlign;
  bool wrapped = false;
  bool ended = false;
  // With a whole-number step from a whole frame the fraction stays zero, so interpolation can be
  // skipped.
  const bool exact = (step_ & 0xFFFFFFFFu) == 0 && (pos & 0xFFFFFFFFu) == 0;
  for (uint32_t i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (!looping) {
        pos = end;
        ended = true;
        break;
      }
      // Subtracting, instead of setting zero, keeps the fraction and so the timing across the
      // seam.
      pos -= end;
      wrapped = true;
    }
    // A silent sound skips the sample work, but its cursor still moves and its notices still fire.
    if (gain != 0.0f) {
      const uint32_t index = uint32_t(pos >> 32);
      float l0, r0;
      ReadFrame(index, &l0, &r0);
      if (!exact) {
        const float frac = float(pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        uint32_t next = index + 1;
        float l1 = 0.0f, r1 = 0.0f;
        // The last frame of a ring blends into frame 0, that of a one-shot into silence.
        if (next >= frameCount_ && looping) next = 0;
        if (next < frameCount_) ReadFrame(next, &l1, &r1);
        l0 += (l1 - l0) * frac;
        r0 += (r1 - r0) * frac;
      }
      acc[2 * i] += l0 * gain;
      acc[2 * i + 1] += r0 * gain;
    }
    pos += step_;
  }
  // The last step may have crossed the end after the check in the loop. Settling it here lets the
  // end or wrap be reported in this call.
  if (pos >= end) {
    if (looping) {
      pos -= end;
      wrapped = true;
    } else {
      pos = end;
      ended = true;
    }
  }
  // Stored before the signal, so that the engine finds the moved cursor when the event wakes it.
  position_.store(pos, std::memory_order_release);
  const uint32_t toByte = uint32_t(pos >> 32) * format_.blockAlign;
  SignalNotices(fromByte, toByte, wrapped);
  if (ended) playing_.store(false, std::memory_order_release);
}
