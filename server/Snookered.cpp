#include "server/Snookered.h"

#include <cmath>

namespace {

constexpr double kContact = 20.0;  // centre distance of two touching balls

struct Vec {
  double x;
  double y;
};

double DistanceToSegmentSq(Vec p, Vec a, Vec b) {
  const double abx = b.x - a.x, aby = b.y - a.y;
  const double lenSq = abx * abx + aby * aby;
  double t = 0.0;
  if (lenSq > 0.0) {
    t = ((p.x - a.x) * abx + (p.y - a.y) * aby) / lenSq;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
  }
  const double dx = a.x + t * abx - p.x, dy = a.y + t * aby - p.y;
  return dx * dx + dy * dy;
}

Vec Centre(const TableLayout& layout, int ball) {
  return {double(layout[size_t(ball)].x), double(layout[size_t(ball)].y)};
}

// True when a ball that is not on lies across the cue ball's path to `end`.
bool PathBlocked(const TableLayout& layout, uint32_t ballsOn, Vec cue, Vec end) {
  for (int i = 1; i < table::kBallCount; ++i) {
    if (!OnTable(layout, i) || (ballsOn >> i) & 1u) continue;
    if (DistanceToSegmentSq(Centre(layout, i), cue, end) < kContact * kContact) return true;
  }
  return false;
}

// Both extreme edges of `object` can be reached in a straight line.
bool BothEdgesClear(const TableLayout& layout, uint32_t ballsOn, int object) {
  const Vec cue = Centre(layout, table::kCueBall);
  const Vec obj = Centre(layout, object);
  const double dx = obj.x - cue.x, dy = obj.y - cue.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  if (d <= kContact) return true;  // touching: there is no path to block
  // The cue ball's centre passes 20 from the object's centre at the tangent
  // point, sqrt(d^2 - 20^2) along a line turned by asin(20 / d) either way.
  const double len = std::sqrt(d * d - kContact * kContact);
  const double ux = dx / d, uy = dy / d;
  const double cosA = len / d, sinA = kContact / d;
  for (const double side : {1.0, -1.0}) {
    const double rx = ux * cosA - side * uy * sinA;
    const double ry = uy * cosA + side * ux * sinA;
    if (PathBlocked(layout, ballsOn, cue, {cue.x + rx * len, cue.y + ry * len})) return false;
  }
  return true;
}

}  // namespace

bool IsSnookered(const TableLayout& layout, uint32_t ballsOn) {
  if (!OnTable(layout, table::kCueBall)) return false;
  bool anyOn = false;
  for (int i = 1; i < table::kBallCount; ++i) {
    if (!((ballsOn >> i) & 1u) || !OnTable(layout, i)) continue;
    anyOn = true;
    if (BothEdgesClear(layout, ballsOn, i)) return false;
  }
  return anyOn;
}
