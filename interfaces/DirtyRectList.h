#pragma once
// The rectangles of a canvas that are out of date: up to 100 non-overlapping
// rectangles in fixed slots, linked in order of top, then left.
#include <cstdint>

#include "interfaces/WinGeometry.h"

constexpr int32_t DIRTY_RECT_SLOTS = 100;
constexpr int32_t DIRTY_END = -2;   // end of the list / iteration done
constexpr int32_t DIRTY_FREE = -1;  // slot not in use

struct DirtyRectList {
  RECT rects[DIRTY_RECT_SLOTS];
  int32_t next[DIRTY_RECT_SLOTS];  // next rectangle, DIRTY_END or DIRTY_FREE
  int32_t cursor;                  // iteration position, DIRTY_END when done
  int32_t head;                    // first rectangle, DIRTY_END when empty
  int32_t count;                   // rectangles in the list
  RECT bounds;                     // rectangles are clipped to this
  int32_t allDirty;                // 1: the list is empty and everything counts as dirty
};
