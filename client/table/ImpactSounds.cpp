#include "client/table/ImpactSounds.h"

#include <cstring>

#include "interfaces/ISoundPlayer.h"

std::mutex& SoundPlayerMutex() {
  static std::mutex mutex;
  return mutex;
}

void ImpactSounds::Play(const char* name, int volume) const {
  if (effectsOn_ == nullptr || !effectsOn_->load(std::memory_order_relaxed) || !provider_) return;
  PlayRequest request{};
  std::strncpy(request.name, name, sizeof request.name - 1);
  request.repeat = 0;
  request.notify = 0;
  request.volume = volume;
  // The player is fetched and used under the mutex its owner takes to close
  // it. PlayFileEx only queues the request (no wait), so the hold is short.
  std::lock_guard lock(SoundPlayerMutex());
  ISoundPlayer* player = provider_();
  if (player == nullptr) return;
  player->PlayFileEx(&request, 0);
}
