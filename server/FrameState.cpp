/*
 * Starts a frame with the breaker to play; a breaker above 1 falls back to seat 0.
 */
#include "server/FrameState.h"

FrameState NewFrame(uint8_t breaker) {
  FrameState state;
  state.striker = breaker > 1 ? 0 : breaker;
  return state;
}
