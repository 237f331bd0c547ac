#pragma once
// The engine's state on its thread: the audio device, the sounds that play
// and those queued behind another, the memory files, the volumes and the
// background music. Every operation runs on the engine thread; only the
// device's mixer touches the buffers from the audio thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "interfaces/ISoundPlayer.h"
#include "sound/AudioMixer.h"
#include "sound/AudioOutput.h"
#include "sound/MemoryFile.h"
#include "sound/MidiPlayer.h"
#include "sound/SoundItem.h"
#include "sound/WakeSignal.h"

class Clock;

// At most this many sounds play at once; one more stops the effects first.
constexpr int MAX_PLAYING_SOUNDS = 61;
// A source that ran dry keeps its sound going while the ring still holds its
// last bytes.
constexpr uint32_t DRY_GRACE_MS = 2500;

// Volume 0..100 (clamped) as a device level in hundredths of a decibel:
// 100 -> 0, 50 -> -829, 0 -> -10000.
int32_t VolumeToLevel(int32_t volume);

// Kinds of SetVolume.
enum VolumeKind : int32_t { VOLUME_MASTER = 0, VOLUME_BKMUSIC = 1, VOLUME_EFFECTS = 2 };

struct MixerConfig {
  Clock* clock = nullptr;                                  // tick counts (dry rule)
  std::function<std::unique_ptr<AudioOutput>()> makeOutput;  // null: SDL audio
  std::string soundfont;                                   // for MIDI; empty: none
  WakeSignal* wake = nullptr;                              // woken by sound events
};

class MixerPlayer {
 public:
  explicit MixerPlayer(MixerConfig config);
  ~MixerPlayer() { Shutdown(); }
  MixerPlayer(const MixerPlayer&) = delete;
  MixerPlayer& operator=(const MixerPlayer&) = delete;

  bool OpenDevice(HWND window, bool globalFocus);
  int32_t PlayFile(const PlayRequest& request, int32_t id);
  int32_t PlayFileAfter(const AfterRequest& request, int32_t id);
  int32_t PlayMemoryFile(const MemoryPlayRequest& request, int32_t id);
  int32_t StopSound(int32_t id, bool startQueued);
  void StopAll(bool withBkMusic);
  void SetVolume(int32_t kind, int32_t volume, int32_t id);
  int32_t PlayingCount() const { return int32_t(playing_.size()); }
  int32_t QueuedCount() const { return int32_t(queued_.size()); }
  bool IsPlaying(int32_t id) const;
  bool IsQueued(int32_t id) const;
  void LoadMemoryFile(const char* name, int32_t id);
  void UnloadMemoryFile(int32_t id);
  // Background music: 1 started, 0 failed.
  int32_t PlayBkMusic(const char* name, bool loop, int32_t id);
  void StopBkMusic();
  void Shutdown();

  // A position notice of the playing sound at index (events order).
  void OnSoundEvent(int index);
  // Something needs the engine to keep servicing events.
  bool HasWork() const { return !playing_.empty() || midi_.Active(); }
  bool AnySignalled() const;
  // Handles the first signalled event (sounds in order, then the MIDI
  // music); false when none was.
  bool ServiceOneEvent();

  // For tests and diagnosis.
  AudioMixer* Mixer() const { return mixer_.get(); }
  const MidiPlayer& Midi() const { return midi_; }
  const SoundItem* FindPlaying(int32_t id) const;
  const SoundItem* FindQueued(int32_t id) const;
  int32_t EffectVolume() const { return effectVolume_; }
  int32_t BkMusicVolume() const { return bkMusicVolume_; }
  int32_t BkMusicId() const { return bkMusicId_; }
  size_t MemoryFileCount() const { return memoryFiles_.size(); }

 private:
  using ItemPtr = std::unique_ptr<SoundItem>;

  uint32_t Tick() const;
  ItemPtr NewItem(int32_t id, int32_t notify, int32_t repeat, int32_t volume);
  bool CreateBuffer(SoundItem& item);
  bool StartSound(SoundItem& item);
  bool AddToPlaying(ItemPtr item);
  int32_t PlayItem(ItemPtr item);
  bool Pump(SoundItem& item);
  bool Refill(SoundItem& item);
  ItemPtr TakePlaying(size_t index);
  void ReleaseQueue(int32_t id, bool start);
  void PostNotice(int32_t id, intptr_t how);
  void SetItemLevel(SoundItem& item, int32_t volume);

  MixerConfig config_;
  std::unique_ptr<AudioOutput> output_;
  std::unique_ptr<AudioMixer> mixer_;
  HWND window_ = nullptr;
  int32_t effectVolume_ = 100;
  int32_t bkMusicVolume_ = 100;
  bool globalFocus_ = true;
  std::vector<ItemPtr> playing_;  // events are the items' events, in this order
  std::vector<ItemPtr> queued_;
  std::vector<std::unique_ptr<MemoryFile>> memoryFiles_;
  int32_t bkMusicId_ = -1;
  MidiPlayer midi_;
};
