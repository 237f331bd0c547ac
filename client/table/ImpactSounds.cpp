#include "client/table/ImpactSounds.h"

#include <cstring>

#include "client/match/GameOptions.h"
#include "interfaces/ISoundPlayer.h"

void ImpactSounds::Play(const char* name, int volume) const {
  if (options_ == nullptr || !options_->soundEffectsOn || !provider_) return;
  ISoundPlayer* player = provider_();
  if (player == nullptr) return;
  PlayRequest request{};
  std::strncpy(request.name, name, sizeof request.name - 1);
  request.repeat = 0;
  request.notify = 0;
  request.volume = volume;
  player->PlayFileEx(&request, 0);  // never wait: the caller holds the table
}
