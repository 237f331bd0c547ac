/*
 * Renders a MIDI file through FluidSynth into a looping buffer of six half-second segments.
 * StartUp builds the synth, the buffer and the event that the buffer's notices signal; LoadAndPlay
 * fills the whole buffer and starts it. From then on ServiceEvent takes the signal and Refill
 * overwrites the oldest segment once it has been played, moving writePos_ round the ring. Stop
 * ends the piece but keeps the synth for the next one, while TearDown frees everything.
 */
#include "sound/MidiPlayer.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "platform/FilePath.h"
#include "sound/AudioMixer.h"

namespace {

constexpr uint32_t kSegments = 6;

void QuietLogs() {
  static const bool once = [] {
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
      fluid_set_log_function(level, nullptr, nullptr);
    return true;
  }();
  (void)once;
}

}  // namespace

int32_t MidiVolumeLevel(int32_t volume) {
  const double v = std::clamp(volume, 0, 100);
  // For 50 the eighth root of 0.5 is 0.9170, and 0.9170 * 9600 - 9600 = -796.8 is cut towards zero
  // to -796.
  return int32_t(std::trunc(std::pow(v * 0.01, 0.125) * 9600.0 - 9600.0));
}

std::string FindSoundfont() {
  // A variable that is set wins without a check that the file exists.
  if (const char* chosen = std::getenv("SONAVEL_SOUNDFONT")) return chosen;
  for (const char* candidate : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/soundfonts/default.sf2"}) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

int32_t MidiPlayer::StartUp(AudioMixer* mixer, WakeSignal* wake) {
  TearDown();
  QuietLogs();
  if (!mixer || soundfont_.empty()) return MIDI_FAILED;
  const PcmFormat format = Pcm16Format(2, mixer->OutputRate());
  segment_ = format.avgBytesPerSec * 3 / 6;
  // Whole frames only, so that no segment boundary splits a frame: at 11025 Hz half a second is
  // 22050 bytes, cut to 22048.
  segment_ -= segment_ % format.blockAlign;
  settings_ = new_fluid_settings();
  if (settings_) {
    fluid_settings_setnum(settings_, "synth.sample-rate", double(format.samplesPerSec));
    fluid_settings_setint(settings_, "synth.audio-channels", 1);
    // The Ogg tracks are rendered from the same kind of song at this gain;
    // FluidSynth's default of 0.2 would play a MIDI track 8 dB quieter than
    // them at the same volume setting.
    fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
    fluid_settings_setint(settings_, "synth.midi-channels", 64);
    // Playback time follows the rendered samples, not the wall clock.
    fluid_settings_setstr(settings_, "player.timing-source", "sample");
    synth_ = new_fluid_synth(settings_);
  }
  event_ = std::make_unique<SoundEvent>(wake);
  buffer_ = mixer->CreateBuffer(format, segment_ * kSegments);
  bool ok = synth_ && buffer_ && fluid_synth_sfload(synth_, soundfont_.c_str(), 1) != FLUID_FAILED;
  if (ok) {
    uint32_t notices[kSegments];
    // Each notice sits on the last byte of its segment; at 44100 Hz a segment has 88200 bytes, so
    // the first two are 88199 and 176399.
    for (uint32_t i = 0; i < kSegments; ++i) notices[i] = (i + 1) * segment_ - 1;
    ok = buffer_->SetNotices(notices, int(kSegments), event_.get());
  }
  if (!ok) {
    TearDown();
    return MIDI_FAILED;
  }
  initialised_ = true;
  return 0;
}

int32_t MidiPlayer::LoadAndPlay(const char* name, int32_t repeats) {
  if (!synth_ || !buffer_ || !name) return MIDI_NOT_READY;
  Stop();
  const std::string path = ResolvePath(name).string();
  // The previous piece has been stopped by now, so a file that is not MIDI leaves silence.
  if (!fluid_is_midifile(path.c_str())) return MIDI_FAILED;
  player_ = new_fluid_player(synth_);
  if (!player_) return MIDI_FAILED;
  // FluidSynth counts plays, not repeats: 0 becomes 1 and 2 becomes 3, while -1 loops without end.
  if (fluid_player_add(player_, path.c_str()) != FLUID_OK ||
      fluid_player_set_loop(player_, repeats < 0 ? -1 : repeats + 1) != FLUID_OK ||
      fluid_player_play(player_) != FLUID_OK) {
    Stop();
    return MIDI_FAILED;
  }
  // The first three seconds, then the ring keeps half a second ahead.
  uint32_t size = 0;
  uint8_t* bytes = buffer_->Lock(0, buffer_->Size(), &size);
  Render(bytes, size);
  buffer_->Unlock();
  writePos_ = 0;
  tailSegments_ = 0;
  buffer_->SetCurrentPosition(0);
  if (!buffer_->Play(true)) {
    Stop();
    return MIDI_FAILED;
  }
  active_ = true;
  return 0;
}

int32_t MidiPlayer::SetVolume(int32_t volume) {
  if (!synth_ || !buffer_) return MIDI_NOT_READY;
  level_ = MidiVolumeLevel(volume);
  buffer_->SetVolume(level_);
  return 0;
}

int32_t MidiPlayer::Stop() {
  if (!synth_) return MIDI_NOT_READY;
  if (buffer_) buffer_->Stop();
  active_ = false;
  if (player_) {
    fluid_player_stop(player_);
    delete_fluid_player(player_);
    player_ = nullptr;
  }
  fluid_synth_system_reset(synth_);
  // Takes a signal still pending from the stopped piece, so that it cannot cause a refill for the
  // next one.
  if (event_) event_->TakeSignal();
  return 0;
}

int32_t MidiPlayer::TearDown() {
  if (synth_) Stop();
  // The buffer goes before the event its notices refer to, and the synth before the settings it
  // was made from.
  buffer_.reset();
  event_.reset();
  if (synth_) delete_fluid_synth(synth_);
  if (settings_) delete_fluid_settings(settings_);
  synth_ = nullptr;
  settings_ = nullptr;
  initialised_ = false;
  active_ = false;
  return 0;
}

void MidiPlayer::Render(uint8_t* out, uint32_t bytes) {
  // Interleaved 16-bit stereo, little-endian on every machine we build for.
  auto* samples = reinterpret_cast<int16_t*>(out);
  const int frames = int(bytes / 4);
  // Both channels share one array: left samples go to indexes 0, 2, 4 and right ones to 1, 3, 5.
  if (fluid_synth_write_s16(synth_, frames, samples, 0, 2, samples, 1, 2) != FLUID_OK)
    std::fill(samples, samples + 2 * frames, int16_t(0));
}

bool MidiPlayer::ServiceEvent() {
  if (!event_ || !event_->TakeSignal()) return false;
  if (active_) Refill();
  return true;
}

void MidiPlayer::Refill() {
  const uint32_t size = buffer_->Size();
  const uint32_t p = buffer_->GetCurrentPosition();
  // This is the wrapped distance from writePos_ to the play position. With size 529200 and
  // writePos_ 441000, p = 10 gives 88210, so the last segment has been played and may be
  // overwritten.
  if ((size - writePos_ + p) % size < segment_) return;  // that segment still plays
  if (!player_ || fluid_player_get_status(player_) == FLUID_PLAYER_DONE) {
    // A piece that was played once ends after its last notes have faded.
    if (++tailSegments_ > int(kSegments)) {
      // Six more segments, three seconds, are rendered after the player is done; the seventh
      // refill ends up here.
      buffer_->Stop();
      active_ = false;
      return;
    }
  }
  uint32_t locked = 0;
  uint8_t* bytes = buffer_->Lock(writePos_, segment_, &locked);
  if (!bytes) return;
  Render(bytes, locked);
  buffer_->Unlock();
  writePos_ = (writePos_ + locked) % size;
}
