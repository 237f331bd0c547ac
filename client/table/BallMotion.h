#pragma once
// Motion of a single ball: the two-phase friction model. A struck or hit ball
// first slides, with a constant deceleration against the slip of its contact
// point, while the friction turns its spin towards natural roll; once the
// contact point no longer slips the ball rolls, slowing at a constant rate.
// The table-wide step (contacts, cushions, pockets) is BallTable::Step.
#include "client/table/Ball.h"

namespace motion {

constexpr float kStepTime = 0.0006f;           // one simulation step, time units
constexpr float kSlideDeceleration = 588.0f;   // sliding friction, pixels per unit squared
constexpr float kSpinPerVelocity = 0.6666667f; // spin change per velocity change while sliding (2/3)
constexpr float kSkidClosing = 7.6666665f;     // rate at which the slip closes, in sliding decelerations (23/3)
constexpr double kRollHalfDeceleration = 7.5;  // half the rolling deceleration, in the distance law
constexpr float kRollDeceleration = 15.0f;     // rolling deceleration, in the speed law
constexpr float kRollSpinPerVelocity = -0.1f;  // rolling spin of a naturally rolling ball per unit velocity
constexpr double kStopSpeed = 1.0;             // a rolling ball at this speed or below stops
constexpr float kSideSpinDecay = 2.0f;         // side spin lost per time unit
constexpr double kSideSpinCutOff = 0.5;        // side spin at or below this is dropped
constexpr float kSpinArm = 10.0f;              // ball radius: how much spin counts at the contact point

}  // namespace motion

// Works out the sliding phase (its deceleration and length) from the ball's
// velocity and spin; a ball whose contact point does not slip rolls at once.
void ComputeSlidingPhase(Ball& ball);

// Starts a new motion phase from the ball's current state: after a strike,
// a collision, a bounce or a placement.
void RestartMotion(Ball& ball);

// Advances one ball by dt: the slide (and, if the slide ends within dt, the
// roll for the whole dt as well), then the side spin decay.
void Advance(Ball& ball, float dt);
