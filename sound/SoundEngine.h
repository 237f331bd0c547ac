#pragma once
// The engine thread of one sound player: it owns the MixerPlayer, takes the
// requests off its queue one at a time in the order posted, and between them
// services the playing sounds' position notices.
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "sound/EngineRequest.h"
#include "sound/MixerPlayer.h"
#include "sound/WakeSignal.h"

class SoundEngine {
 public:
  // config.wake is filled in by the engine.
  explicit SoundEngine(MixerConfig config);
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  // Starts the thread and waits up to startTimeout for it to open the audio
  // device. True when it runs with an open device.
  bool Start(HWND window, bool globalFocus, std::chrono::milliseconds startTimeout);
  bool Running() const { return thread_.joinable(); }
  // False when the engine is not running (or has quit).
  bool Post(RequestPtr request) { return queue_.Post(std::move(request)); }
  // Posts the quit request and waits for the thread to end.
  void Quit();

 private:
  struct StartRecord;
  void Run(std::shared_ptr<StartRecord> start);
  void Handle(MixerPlayer& player, EngineRequest& request, bool* quit);

  MixerConfig config_;
  WakeSignal wake_;
  RequestQueue queue_{&wake_};
  std::thread thread_;
};
