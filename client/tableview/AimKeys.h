#pragma once
// The keys that aim with the table focused: Left and Right turn the aim by a
// degree (a tenth with Shift), Up and Down change the power by 5 (1 with
// Shift), the space bar strikes at the power set.
#include <cstdint>

struct AimKey {
  double turnDegrees = 0;  // positive turns clockwise on the screen
  int32_t powerStep = 0;
  bool strike = false;

  bool Any() const { return turnDegrees != 0 || powerStep != 0 || strike; }
};

// What a key (a virtual-key code) does; nothing for the keys that do not aim.
AimKey AimKeyFor(uintptr_t virtualKey, bool shift);
