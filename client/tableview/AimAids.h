#pragma once
// The aiming aids a player can choose in the settings: which guide is drawn
// from the cue ball while the own player aims, whether the balls that are not
// "on" are drawn dimmer meanwhile, and whether every coloured ball carries
// its value. They change only what this client draws, never the shot.
#include <cstdint>

enum class AimGuide : int32_t {
  None = 0,       // no guide: only the cue shows the line of aim
  Line = 1,       // the dotted line from the cue ball to the aim point
  GhostBall = 2,  // where the cue ball meets the first ball, and where both go
};
inline constexpr int32_t kAimGuideCount = 3;

struct AimAids {
  AimGuide guide = AimGuide::Line;
  bool dimBallsNotOn = true;  // balls that are not on, drawn dimmer while the own player aims
  bool ballLabels = false;    // the value (1-7) on every coloured ball and the reds

  friend bool operator==(const AimAids&, const AimAids&) = default;
};
