#include "client/table/ForcedShot.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <cstddef>
#include <vector>

#include "client/table/ShotPlayout.h"

namespace {

// Soft to firm: the softest that still reaches a ball on is played.
constexpr std::array<int32_t, 6> kPowers{12, 18, 26, 36, 50, 66};
// The power a direction is first tried at: the first contact of a plain
// stroke hardly depends on its power.
constexpr int32_t kProbePower = 36;
// Each ball on is aimed at full and at both sides (a thin contact passes a
// ball in the way).
constexpr std::array<int32_t, 3> kSideOffsets{0, 14, -14};

ShotParams Plain(TablePoint aim, int32_t power) {
  ShotParams shot;
  shot.aimX = aim.x;
  shot.aimY = aim.y;
  shot.power = power;
  return shot;
}

// Whether the shot's cue ball meets a ball on first and stays on the table.
bool Safe(const BallPlacement (&layout)[table::kBallCount], const ShotParams& shot, uint32_t ballsOn) {
  const ShotOutcome out = PlayOutShot(layout, shot).outcome;
  const uint8_t first = out.firstHit;
  if (first == ShotOutcome::kNone || first >= table::kBallCount || !(ballsOn >> first & 1u)) return false;
  for (size_t i = 0; i < PottedInUse(out); ++i)
    if (out.potted[i] == table::kCueBall) return false;
  return true;
}

}  // namespace

ShotParams ChooseForcedShot(const BallPlacement (&layout)[table::kBallCount], TablePoint aim, uint32_t ballsOn) {
  if (ballsOn == 0)
    for (int i = 1; i < table::kBallCount; ++i) ballsOn |= 1u << i;
  const TablePoint cue{layout[table::kCueBall].x, layout[table::kCueBall].y};
  // The balls on, nearest first.
  std::vector<std::pair<int64_t, TablePoint>> on;
  for (int i = 1; i < table::kBallCount; ++i) {
    if (!(ballsOn >> i & 1u) || layout[i].onTable == 0) continue;
    const int64_t dx = int64_t(layout[i].x) - cue.x, dy = int64_t(layout[i].y) - cue.y;
    on.push_back({dx * dx + dy * dy, TablePoint{layout[i].x, layout[i].y}});
  }
  std::stable_sort(on.begin(), on.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  // The player's aim first, then each ball on, full and thin.
  std::vector<TablePoint> directions;
  if (aim != cue) directions.push_back(aim);
  for (const auto& ball : on) {
    const TablePoint c = ball.second;
    const double dx = double(c.x) - cue.x, dy = double(c.y) - cue.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    if (length < 1) continue;
    for (int32_t side : kSideOffsets)
      directions.push_back({c.x + int32_t(std::lround(-dy / length * side)), c.y + int32_t(std::lround(dx / length * side))});
  }
  for (const TablePoint& d : directions) {
    if (!Safe(layout, Plain(d, kProbePower), ballsOn)) continue;
    for (int32_t power : kPowers)
      if (power < kProbePower && Safe(layout, Plain(d, power), ballsOn)) return Plain(d, power);
    return Plain(d, kProbePower);
  }
  // Nothing meets a ball on at that pace: firmer strokes, the aim first.
  for (const TablePoint& d : directions)
    for (int32_t power : kPowers)
      if (power > kProbePower && Safe(layout, Plain(d, power), ballsOn)) return Plain(d, power);
  // No clean contact at all: the softest stroke at the nearest ball on, or
  // along the aim when none is left.
  if (!on.empty() && on.front().second != cue) return Plain(on.front().second, kPowers.front());
  return Plain(aim != cue ? aim : TablePoint{cue.x + 1, cue.y}, kPowers.front());
}
