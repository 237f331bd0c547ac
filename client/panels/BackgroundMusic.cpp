/*
 * Starts and stops background music and sets its volume through a player fetched anew at each
 * call, so no player pointer is held in between.
 */
#include "client/panels/BackgroundMusic.h"

#include <algorithm>

#include "client/panels/ClientSounds.h"

BackgroundMusic::BackgroundMusic(std::function<ISoundPlayer*()> player) : player_(std::move(player)) {}

ISoundPlayer* BackgroundMusic::Player() const { return player_ ? player_() : GetSoundPlayer(); }

void BackgroundMusic::Switch(bool on) {
  ISoundPlayer* player = Player();
  if (!on) {
    if (player) player->StopBkMusic();
    return;
  }
  // The pick is made even without a player, so Track() can name a file that is not playing.
  track_ = RandomFileOf((programDir_ + "\\sound\\bkmusic\\*.*").c_str());
  // An empty folder plays nothing; the library loops the track itself.
  if (player && !track_.empty()) player->PlayBkMusic(track_.c_str(), 1, 0);
}

void BackgroundMusic::SetVolume(int32_t volume) {
  if (ISoundPlayer* player = Player()) player->SetBkMusicVolume(std::clamp(volume, 0, 100));
}
