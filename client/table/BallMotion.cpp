#include "client/table/BallMotion.h"

#include <cmath>

using namespace motion;

// Rounds a double to single precision and widens it again. The rounding is
// part of the result, so it goes through a float the optimiser cannot see
// through: GCC 12's SLP vectoriser drops a plain float(...) whose result is
// widened again, and release builds then disagreed with debug builds.
static double ToSinglePrecision(double v) {
  volatile float rounded = float(v);
  return rounded;
}

void ComputeSlidingPhase(Ball& b) {
  const float ux = b.vx + kSpinArm * b.rollSpinX;
  const float uy = b.vy + kSpinArm * b.rollSpinY;
  const float slip = std::sqrt(ux * ux + uy * uy);
  if (slip == 0) {
    b.slideTime = 0;
    b.slideOver = true;
    return;
  }
  b.slideAccelX = -kSlideDeceleration * ux / slip;
  b.slideAccelY = -kSlideDeceleration * uy / slip;
  // The slip changes by the velocity change plus ten times the spin change
  // (2/3 of it), so it closes at 23/3 of the sliding deceleration.
  const float closeX = kSkidClosing * b.slideAccelX;
  const float closeY = kSkidClosing * b.slideAccelY;
  const float tx = closeX != 0 ? -ux / closeX : 0.0f;
  const float ty = closeY != 0 ? -uy / closeY : 0.0f;
  if (tx != 0 && ty != 0) {
    b.slideTime = (tx + ty) / 2;
  } else if (tx != 0) {
    b.slideTime = tx;
  } else if (ty != 0) {
    b.slideTime = ty;
  } else {
    b.slideTime = 0;
    b.slideOver = true;
  }
}

// Phase data from the current state; shared by RestartMotion and the end of a slide.
static void BeginPhase(Ball& b) {
  b.phaseX = float(b.x);
  b.phaseY = float(b.y);
  b.phaseTime = 0;
  b.phaseVx = b.vx;
  b.phaseVy = b.vy;
  b.phaseSpeed = std::sqrt(b.vx * b.vx + b.vy * b.vy);
  if (b.phaseSpeed != 0) {
    b.phaseDirX = b.vx / b.phaseSpeed;
    b.phaseDirY = b.vy / b.phaseSpeed;
  } else {
    b.phaseDirX = 0;
    b.phaseDirY = 0;
  }
}

void RestartMotion(Ball& b) {
  BeginPhase(b);
  b.atRest = false;
  b.slideOver = false;
  ComputeSlidingPhase(b);
}

void Advance(Ball& b, float dt) {
  if (dt == 0) return;

  if (!b.slideOver) {
    if (b.phaseTime > b.slideTime) {
      b.slideOver = true;
    } else {
      float h = b.slideTime - b.phaseTime;
      bool ended = false;
      if (h <= dt) {
        b.slideOver = true;
        ended = true;
      } else {
        h = dt;
      }
      if (h != 0) {
        b.phaseTime += h;
        const float t = b.phaseTime;
        b.x = b.phaseX + b.phaseVx * t + 0.5f * b.slideAccelX * t * t;
        b.y = b.phaseY + b.phaseVy * t + 0.5f * b.slideAccelY * t * t;
        b.vx = b.phaseVx + b.slideAccelX * t;
        b.vy = b.phaseVy + b.slideAccelY * t;
        b.rollSpinX += kSpinPerVelocity * b.slideAccelX * h;
        b.rollSpinY += kSpinPerVelocity * b.slideAccelY * h;
      }
      // The roll starts from where the slide ended.
      if (ended) BeginPhase(b);
    }
  }

  if (b.slideOver) {
    b.phaseTime += dt;
    if (b.vx != 0 || b.vy != 0) {
      const float t = b.phaseTime;
      const double s = t * b.phaseSpeed - kRollHalfDeceleration * t * t;
      b.x = ToSinglePrecision(b.phaseX + b.phaseDirX * s);
      b.y = ToSinglePrecision(b.phaseY + b.phaseDirY * s);
      b.rollSpinX = kRollSpinPerVelocity * b.vx;
      b.rollSpinY = kRollSpinPerVelocity * b.vy;
      const float speed = b.phaseSpeed - kRollDeceleration * t;
      if (speed <= kStopSpeed) {
        b.vx = b.vy = 0;
        b.rollSpinX = b.rollSpinY = 0;
        b.phaseSpeed = 0;
      } else {
        b.vx = b.phaseDirX * speed;
        b.vy = b.phaseDirY * speed;
      }
    } else {
      // A rolling ball that does not move has no rolling spin. Only rounding
      // at the end of a slide can leave a trace of it behind, and that trace
      // would keep the ball from ever coming to rest.
      b.rollSpinX = b.rollSpinY = 0;
    }
  }

  if (b.sideSpin != 0) {
    if (std::fabs(b.sideSpin) <= kSideSpinCutOff) {
      b.sideSpin = 0;
    } else {
      const float decay = b.sideSpin > 0 ? -kSideSpinDecay : kSideSpinDecay;
      b.sideSpin += decay * dt;
    }
  }

  if (b.vx == 0 && b.vy == 0 && b.rollSpinX == 0 && b.rollSpinY == 0 && b.sideSpin == 0) {
    // Stored as plain zeros: a -0 left here would be a different bit pattern.
    b.vx = b.vy = b.rollSpinX = b.rollSpinY = b.sideSpin = 0;
    b.phaseSpeed = 0;
    b.atRest = true;
  }
  b.needsRedraw = true;
}
