#pragma once
// Background MIDI music: FluidSynth with a General MIDI soundfont renders the
// file on the engine thread into a device buffer of its own, refilled half a
// second at a time like any streaming sound, so music and effects share the
// one mixer. Engine thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "sound/SoundBuffer.h"
#include "sound/SoundEvent.h"

class AudioMixer;
class WakeSignal;
struct _fluid_hashtable_t;
struct _fluid_synth_t;
struct _fluid_player_t;

// Failure codes of the MIDI player's operations (0 is success).
constexpr int32_t MIDI_FAILED = int32_t(0x80004005u);
constexpr int32_t MIDI_NOT_READY = int32_t(0x88781028u);

// The level in hundredths of a decibel for a music volume 0..100: 100 -> 0,
// 50 -> -796, 10 -> -2401, 0 -> -9600.
int32_t MidiVolumeLevel(int32_t volume);

// The soundfont to use: the SONAVEL_SOUNDFONT environment variable when set,
// else the first General MIDI soundfont installed in the usual place; empty
// when there is none.
std::string FindSoundfont();

class MidiPlayer {
 public:
  // Synthesiser gain: the one the pack's Ogg music is rendered with, so that
  // every music format plays equally loud.
  static constexpr double kSynthGain = 0.5;
  // soundfont: the file to load at StartUp (empty: no MIDI).
  explicit MidiPlayer(std::string soundfont) : soundfont_(std::move(soundfont)) {}
  ~MidiPlayer() { TearDown(); }

  int32_t StartUp(AudioMixer* mixer, WakeSignal* wake);
  // repeats: -1 without end, 0 once. 0 or above on success.
  int32_t LoadAndPlay(const char* name, int32_t repeats);
  int32_t SetVolume(int32_t volume);
  int32_t Stop();
  int32_t TearDown();

  bool Initialised() const { return initialised_; }
  // Music is being rendered (the engine keeps servicing its event).
  bool Active() const { return active_; }
  // Engine thread: refills the buffer when its event was signalled; true
  // when it was.
  bool ServiceEvent();
  bool IsSignalled() const { return event_ && event_->IsSignalled(); }
  int32_t Level() const { return level_; }
  SoundBuffer* Buffer() const { return buffer_.get(); }

 private:
  void Render(uint8_t* out, uint32_t bytes);
  void Refill();

  std::string soundfont_;
  _fluid_hashtable_t* settings_ = nullptr;
  _fluid_synth_t* synth_ = nullptr;
  _fluid_player_t* player_ = nullptr;  // the loaded piece ("segment"), null when none
  std::unique_ptr<SoundEvent> event_;
  std::unique_ptr<SoundBuffer> buffer_;
  uint32_t segment_ = 0;
  uint32_t writePos_ = 0;
  int tailSegments_ = 0;  // segments rendered after the piece ended
  int32_t level_ = 0;
  bool initialised_ = false;
  bool active_ = false;
};
