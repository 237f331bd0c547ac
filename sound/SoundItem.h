#pragma once
// One playing or queued sound: its source, its own device buffer and event,
// and where its refills and restarts stand. Engine thread only.
#include <cstdint>
#include <memory>

#include "sound/SoundBuffer.h"
#include "sound/SoundEvent.h"
#include "sound/SoundSource.h"

constexpr uint32_t SOUND_NOT_DRY = 0xFFFFFFFFu;

struct SoundItem {
  std::unique_ptr<SoundSource> ownSource;  // null when the source is a memory file
  SoundSource* source = nullptr;           // the one to read from
  int32_t id = -1;
  std::unique_ptr<SoundEvent> event;  // signalled by the buffer's position notices
  int32_t notify = 0;                 // post the end notice when it leaves play
  int32_t afterId = -1;               // queued: the sound it waits for
  uint32_t repeat = 0;                // restarts left; all ones from a request's -1
  int32_t volume = 100;               // 0..100
  bool shared = false;                // the source is a memory file, not owned
  std::unique_ptr<SoundBuffer> buffer;
  uint32_t writePos = 0;               // next byte to refill (segmented)
  uint32_t segment = 0;                // bytes per refill, or the length (one-shot)
  uint32_t bufferSize = 0;             // bytes in the buffer
  uint32_t dryTick = SOUND_NOT_DRY;    // tick when the source first ran dry
  bool segmented = true;               // looping ring of six notices, or one-shot

  ~SoundItem() {
    // The buffer goes first: after its Stop the audio thread no longer reads
    // it or signals the event.
    buffer.reset();
    if (ownSource) ownSource->Close();
  }
};
