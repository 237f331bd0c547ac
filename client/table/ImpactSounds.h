#pragma once
// The impact sounds of the simulation: ball on ball, ball on cushion or jaw,
// ball into a pocket. They are requested without waiting, and only while the
// player has sound effects on and a sound player exists. The player is asked
// for through a provider each time, so the table never holds on to a player
// that has been closed; the client passes GetSoundPlayer, tests a fake.
#include <functional>

struct GameOptions;
struct ISoundPlayer;

namespace sounds {
inline constexpr const char* kCollide = "sound\\Collide.wav";          // ball on ball
inline constexpr const char* kCollideEdge = "sound\\CollideEdge.wav";  // cushion or jaw
inline constexpr const char* kPocket = "sound\\Pocket.wav";            // ball drops
}  // namespace sounds

class ImpactSounds {
 public:
  using PlayerProvider = std::function<ISoundPlayer*()>;

  ImpactSounds() = default;
  ImpactSounds(PlayerProvider provider, const GameOptions* options)
      : provider_(std::move(provider)), options_(options) {}

  // PlayFileEx({name, repeat 0, notify 0, volume}, no wait), when allowed.
  void Play(const char* name, int volume) const;

 private:
  PlayerProvider provider_;               // gives the current player, or null
  const GameOptions* options_ = nullptr;  // soundEffectsOn; no sounds without options
};
