#pragma once
// Where a shot aimed at a point first meets something, found by playing it
// on a copy of the table with the table's own strike and steps: the same
// contact test, the same step size and the same exchange of speeds as the
// shot itself. The shot probed is the one the player is about to play with
// the hit point in the centre and the cue level (no spin), so its path is
// straight until the first contact, and the contact found is the one that
// shot makes, to the step.
#include <cstdint>

#include "client/table/BallTable.h"
#include "client/table/TablePoint.h"

struct AimProbe {
  enum class End : uint8_t {
    None,     // no cue ball on the table
    Ball,     // the cue ball met a ball
    Cushion,  // it reached a cushion or a jaw first
    Pocket,   // it dropped into a pocket
    Stopped,  // it came to rest first (too little power)
  };
  End end = End::None;
  double cueX = 0, cueY = 0;        // cue ball centre at the contact, or where its straight path ended
  int objectBall = -1;              // the ball met (End::Ball)
  double objectX = 0, objectY = 0;  // its centre
  float objectDirX = 0, objectDirY = 0;  // its direction of motion as the contact starts it (unit)
  float cueDirX = 0, cueDirY = 0;        // the cue ball's direction just after the contact (unit; 0 when it stops dead)
  float cueShare = 0;                    // share of the cue ball's speed it keeps across the line of centres (0..1)
  uint32_t steps = 0;                    // simulation steps the probe took
};

// The step budget: enough for the slowest shot to cross the whole table.
inline constexpr uint32_t kAimProbeMaxSteps = 60000;

// Plays ShotParams{aim, no spin, power, level cue} on a copy of table. Balls
// that the straight path cannot reach are left out of the copy: they take no
// part before the first contact, so the result is the same, only cheaper.
AimProbe ProbeAim(const BallTable& table, TablePoint aim, int32_t power, uint32_t maxSteps = kAimProbeMaxSteps);
