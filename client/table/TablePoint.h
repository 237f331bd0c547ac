#pragma once
// A whole-pixel point in table coordinates: (0, 0) is the top-left corner of
// the playing area, x grows to the right and y downwards.
#include <cstdint>

struct TablePoint {
  int32_t x = 0;
  int32_t y = 0;

  friend bool operator==(const TablePoint&, const TablePoint&) = default;
};

// The table area of the play window starts at window point (28, 105).
inline TablePoint WindowToTable(int32_t windowX, int32_t windowY) { return {windowX - 28, windowY - 105}; }
