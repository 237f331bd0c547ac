/*
 * Passes stereo 16-bit frames from an AudioMixer to a caller of Pull or to SDL's audio callback.
 * Open comes first and reports the rate the mixer has to produce, then Start publishes the mixer
 * through an atomic pointer. While there is no mixer, both paths give silence.
 */
#include "sound/AudioOutput.h"

#include <SDL.h>

#include <algorithm>

#include "sound/AudioMixer.h"

void PullAudioOutput::Pull(int16_t* out, uint32_t frames) {
  AudioMixer* mixer = mixer_.load(std::memory_order_acquire);
  if (mixer) {
    mixer->Mix(out, frames);
  } else {
    std::fill(out, out + 2 * size_t(frames), int16_t(0));
  }
}

namespace {

class SdlAudioOutput : public AudioOutput {
 public:
  ~SdlAudioOutput() override { Close(); }

  uint32_t Open() override {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // Only the rate may differ from the request, so Callback can count on 4 bytes per frame and
    // the mixer has to work at have.freq.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      Close();
      return 0;
    }
    return uint32_t(have.freq);
  }

  void Start(AudioMixer* mixer) override {
    mixer_.store(mixer, std::memory_order_release);
    // SDL opens a device paused, so the callback first runs after this call, when mixer_ is
    // already set.
    if (device_) SDL_PauseAudioDevice(device_, 0);
  }

  void Close() override {
    // The device closes before mixer_ is cleared; the guards make a second Close, such as the
    // destructor's, do nothing.
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback
    device_ = 0;
    mixer_.store(nullptr, std::memory_order_release);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
  }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioOutput*>(user);
    AudioMixer* mixer = self->mixer_.load(std::memory_order_acquire);
    const uint32_t frames = uint32_t(len) / 4;
    if (mixer) {
      mixer->Mix(reinterpret_cast<int16_t*>(stream), frames);
    } else {
      SDL_memset(stream, 0, size_t(len));
    }
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::atomic<AudioMixer*> mixer_{nullptr};
};

}  // namespace

std::unique_ptr<AudioOutput> MakeSdlAudioOutput() { return std::make_unique<SdlAudioOutput>(); }

void ReleaseAudioThreadState() { SDL_TLSCleanup(); }
