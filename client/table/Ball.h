#pragma once
// The state of one ball. Positions are doubles; everything else is single
// precision, because clients must agree to the last bit and the rounding of
// each field is part of the result.
#include <cstdint>

struct Ball {
  double x = 0;             // centre x, table pixels
  double y = 0;             // centre y
  int32_t onTable = 0;      // nonzero while on the table; 0 once potted or taken off
  float slideAccelX = 0;    // constant acceleration of the current sliding phase
  float slideAccelY = 0;
  float slideTime = 0;      // length of the sliding phase: when the contact point stops slipping
  float vx = 0;             // velocity, pixels per time unit
  float vy = 0;
  float rollSpinX = 0;      // spin about a horizontal axis; the contact point moves at v + 10 * rollSpin
  float rollSpinY = 0;
  float sideSpin = 0;       // spin about the vertical axis (side)
  float phaseTime = 0;      // time since the current motion phase began
  float phaseX = 0;         // position when the phase began, single precision
  float phaseY = 0;
  float phaseVx = 0;        // velocity when the phase began
  float phaseVy = 0;
  float phaseSpeed = 0;     // speed when the phase began
  float phaseDirX = 0;      // unit direction of motion when the phase began; (0, 0) if still
  float phaseDirY = 0;
  bool slideOver = false;   // the sliding phase has ended and the ball rolls
  bool atRest = false;      // the ball has stopped and needs no more steps
  float drawnX = 0;         // where the view last invalidated the ball
  float drawnY = 0;
  bool needsRedraw = false; // moved or changed since the view last invalidated it

  bool IsMoving() const { return vx != 0 || vy != 0; }
};
