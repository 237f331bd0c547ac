#pragma once
// A straight movement shown over a few frames: the remote player's aim point
// or cue ball moving from where it was to where it was reported.
#include <cstdint>

#include "client/table/TablePoint.h"

struct Glide {
  bool active = false;
  float dirX = 0, dirY = 0;  // unit direction
  int32_t progress = 0;      // distance covered
  int32_t length = 0;        // whole distance
  int32_t step = 0;          // distance per frame
  TablePoint start;
  TablePoint end;

  // The point after one more frame; `done` is set on the frame that reaches the end.
  TablePoint Advance(bool& done) {
    progress += step;
    done = progress >= length;
    if (done) {
      active = false;
      return end;
    }
    return {int32_t(float(progress) * dirX + 0.5f) + start.x, int32_t(float(progress) * dirY + 0.5f) + start.y};
  }
};
