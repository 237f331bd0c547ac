#pragma once
// The phase of a game as the server announces it in every table snapshot.
#include <cstdint>

enum GamePhase : uint8_t {
  PHASE_NONE = 0,          // no game (client-side value only)
  PHASE_RESET = 2,         // the table is reset
  PHASE_BALL_IN_HAND = 3,  // the striker places the cue ball
  PHASE_AIMING = 4,        // the striker aims and shoots
  PHASE_BALLS_MOVING = 5,  // a shot is being played
  PHASE_GAME_OVER = 6,     // the game has ended
};
