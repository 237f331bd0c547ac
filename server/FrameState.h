#pragma once
// What the referee remembers between the shots of one frame. Everything a
// table snapshot announces about the frame comes from here.
#include <cstdint>

#include "client/net/TargetBall.h"

struct FrameState {
  uint8_t striker = 0;            // seat to play, 0 or 1
  uint8_t target = TARGET_RED;    // the ball on as a target code: 7 red, 30 any colour,
                                  // 1..6 that colour (the colours are taken in order)
  bool freeBall = false;          // the striker was snookered after a foul: any ball may be hit first
  bool concedeAllowed = false;    // the striker may hand the shot back to the offender
  bool blackRespotted = false;    // the frame was level after the last black and restarted on it
  int32_t scores[2] = {};         // frame scores by seat
  int32_t shotCount = 0;          // shots of the frame, time fouls included
  int32_t potStreak = 0;          // balls potted legally in a row in this visit
  int32_t breakTotal = 0;         // points of the striker's current visit
  int32_t fouls[2] = {};          // fouls committed in the frame, by seat

  // The colours are being taken in order (no reds left and the colour after the last red played).
  bool InColourSequence() const { return target >= TARGET_BLACK && target <= TARGET_YELLOW; }
};

// A new frame with breaker to play: scores 0, target red.
FrameState NewFrame(uint8_t breaker);
