#pragma once
// The two rounding rules of table positions. Both add (or subtract) one half
// and then truncate toward zero, so they differ only for negative values:
//   RoundHalfUp(-2.5) == -2, RoundHalfAway(-2.5) == -3.
// RoundHalfUp serves the view, the input, RoundPositions and the cushion
// geometry; RoundHalfAway serves GetPlacements and the view's invalidation.
// Values beyond the int32 range (only a corrupt layout gets there) saturate
// instead of overflowing the conversion.
#include <cmath>
#include <cstdint>

inline int32_t SaturateToInt32(double v) {
  if (!(v > -2147483648.0)) return v != v ? 0 : INT32_MIN;  // NaN maps to 0
  if (v >= 2147483647.0) return INT32_MAX;
  return int32_t(v);  // the conversion truncates toward zero
}

inline int32_t RoundHalfUp(double v) { return SaturateToInt32(v + 0.5); }

inline int32_t RoundHalfAway(double v) { return SaturateToInt32(v > 0 ? v + 0.5 : v - 0.5); }
