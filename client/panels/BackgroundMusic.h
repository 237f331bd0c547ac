#pragma once
// The background music switch and volume: switched on, a track picked at
// random from "<program directory>\sound\bkmusic" plays looping until it is
// switched off; the volume (0..100) goes to the sound library as it changes.
// Without a sound player both do nothing. Window thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "interfaces/ISoundPlayer.h"

class BackgroundMusic {
 public:
  // The player to use, asked at each call (it may come and go); by default
  // the client's one (GetSoundPlayer).
  explicit BackgroundMusic(std::function<ISoundPlayer*()> player = {});

  void SetProgramDir(std::string dirGbk) { programDir_ = std::move(dirGbk); }
  // On: a fresh random track; off: the music stops.
  void Switch(bool on);
  // Volume 0..100 (values outside are brought into range).
  void SetVolume(int32_t volume);
  // The track last started (GBK path; empty when none was found).
  const std::string& Track() const { return track_; }

 private:
  ISoundPlayer* Player() const;

  std::function<ISoundPlayer*()> player_;
  std::string programDir_ = ".";
  std::string track_;
};
