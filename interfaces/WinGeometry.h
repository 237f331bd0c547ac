#pragma once
// Rectangles and points in the Windows layout the drawing interfaces use:
// right and bottom are exclusive.
#include <cstdint>

struct RECT {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
};

struct POINT {
  int32_t x;
  int32_t y;
};
