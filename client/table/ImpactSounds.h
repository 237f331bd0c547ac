#pragma once
// The impact sounds of the simulation: ball on ball, ball on cushion or jaw,
// ball into a pocket. They are requested without waiting, and only while the
// sound-effects switch is on and a sound player exists.
//
// The sounds are requested from the simulation thread while the window thread
// owns the options and may close the player. So the switch is an atomic flag
// that the options' owner keeps in step, and the player is asked for through
// a provider on every sound, under SoundPlayerMutex(): whoever closes the
// player takes that mutex while it takes the player out of the provider's
// reach, and releases it only afterwards, so no sound can reach a closed one.
#include <atomic>
#include <functional>
#include <mutex>

struct ISoundPlayer;

namespace sounds {
inline constexpr const char* kCollide = "sound\\Collide.wav";          // ball on ball
inline constexpr const char* kCollideEdge = "sound\\CollideEdge.wav";  // cushion or jaw
inline constexpr const char* kPocket = "sound\\Pocket.wav";            // ball drops
}  // namespace sounds

// Held while a provider's player is in use from another thread; the owner of
// the player holds it while withdrawing the player (see above).
std::mutex& SoundPlayerMutex();

class ImpactSounds {
 public:
  using PlayerProvider = std::function<ISoundPlayer*()>;

  ImpactSounds() = default;
  // effectsOn: the player's sound-effects setting; no sounds without it.
  ImpactSounds(PlayerProvider provider, const std::atomic<bool>* effectsOn)
      : provider_(std::move(provider)), effectsOn_(effectsOn) {}

  // PlayFileEx({name, repeat 0, notify 0, volume}, no wait), when allowed.
  void Play(const char* name, int volume) const;

 private:
  PlayerProvider provider_;                      // gives the current player, or null
  const std::atomic<bool>* effectsOn_ = nullptr;  // owned by the options' owner
};
