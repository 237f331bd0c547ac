#pragma once
// Where the mixed sound goes: the machine's audio output, or in tests a
// device that mixes only when asked. Always stereo, 16-bit.
#include <atomic>
#include <cstdint>
#include <memory>

class AudioMixer;

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  // Opens the output; the frame rate it runs at, 0 when there is none.
  virtual uint32_t Open() = 0;
  // From now on the output pulls its frames from mixer.
  virtual void Start(AudioMixer* mixer) = 0;
  // After Close returns the mixer is no longer called.
  virtual void Close() = 0;
};

// The default output through SDL's audio (its own thread calls the mixer).
std::unique_ptr<AudioOutput> MakeSdlAudioOutput();
// Frees what SDL keeps for the calling thread (its error text); a thread that
// used the SDL output calls it before it ends.
void ReleaseAudioThreadState();

// An output that mixes only when Pull is called, on the caller's thread:
// tests step the sound frame by frame without real time.
class PullAudioOutput : public AudioOutput {
 public:
  explicit PullAudioOutput(uint32_t rate = 44100) : rate_(rate) {}
  uint32_t Open() override { return rate_; }
  void Start(AudioMixer* mixer) override { mixer_.store(mixer, std::memory_order_release); }
  void Close() override { mixer_.store(nullptr, std::memory_order_release); }
  // Mixes `frames` stereo frames into out (2 * frames samples); silence when
  // not started.
  void Pull(int16_t* out, uint32_t frames);

 private:
  uint32_t rate_;
  std::atomic<AudioMixer*> mixer_{nullptr};
};
