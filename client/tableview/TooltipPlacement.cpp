/*
 * Tries a dozen corners around the hovered ball, scores each by the balls it covers and by whether
 * it lies across the aim line, and keeps the cheapest, the earlier one on a tie. Nothing here
 * locks: the caller holds the table mutex.
 */
#include "client/tableview/TooltipPlacement.h"

#include <algorithm>
#include <cstdlib>

#include "client/table/TableGeometry.h"

namespace {

struct Box {
  int32_t left, top, right, bottom;
};

// Balls whose disc, with a pixel to spare, reaches into the box.
int BallsUnder(const BallTable& table, const Box& b) {
  int n = 0;
  for (int i = 0; i < table.ballCount && i < table::kBallCount; ++i) {
    const Ball& ball = table.balls[i];
    if (!ball.onTable) continue;
    TablePoint p;
    if (!table.GetBallPos(i, p)) continue;
    // The point of the box nearest to the ball's centre; a centre inside the box clamps to itself
    // and gives distance 0.
    const int64_t nx = std::clamp<int64_t>(p.x, b.left, b.right), ny = std::clamp<int64_t>(p.y, b.top, b.bottom);
    const int64_t dx = p.x - nx, dy = p.y - ny, reach = table::kBallRadius + 1;
    if (dx * dx + dy * dy <= reach * reach) ++n;
  }
  return n;
}

// Whether the segment a-b passes through the box (sampled every 2 pixels:
// the plate is far larger than that).
bool Crosses(TablePoint a, TablePoint b, const Box& box) {
  // At least one step, so that coinciding ends do not divide by zero. From (0, 0) to (100, 30) it
  // takes 50 steps of 2 pixels in x.
  const int64_t steps = std::max<int64_t>(1, std::max(std::abs(int64_t(b.x) - a.x), std::abs(int64_t(b.y) - a.y)) / 2);
  for (int64_t k = 0; k <= steps; ++k) {
    const int64_t x = a.x + (int64_t(b.x) - a.x) * k / steps, y = a.y + (int64_t(b.y) - a.y) * k / steps;
    if (x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) return true;
  }
  return false;
}

}  // namespace

bool TooltipCoversABall(const BallTable& table, TablePoint c, int32_t w, int32_t h) {
  return BallsUnder(table, Box{c.x, c.y, c.x + w - 1, c.y + h - 1}) > 0;
}

TablePoint PlaceBallTooltip(const BallTable& table, int ball, int32_t w, int32_t h) {
  TablePoint at;
  if (!table.GetBallPos(ball, at)) return at;
  constexpr int32_t kGap = table::kBallRadius + 4;
  const int32_t row = h + 2;
  const TablePoint tries[] = {
      {at.x - w / 2, at.y - kGap - h},           {at.x - w / 2, at.y + kGap},
      {at.x + kGap, at.y - h / 2},               {at.x - kGap - w, at.y - h / 2},
      {at.x - w / 2, at.y - kGap - h - row},     {at.x - w / 2, at.y + kGap + row},
      {at.x - w / 2, at.y - kGap - h - 2 * row}, {at.x - w / 2, at.y + kGap + 2 * row},
      {at.x - w / 2, at.y - kGap - h - 3 * row}, {at.x - w / 2, at.y + kGap + 3 * row},
      {at.x - w / 2, at.y - kGap - h - 4 * row}, {at.x - w / 2, at.y + kGap + 4 * row},
  };
  const bool aimed = ball != table::kCueBall && table.IsCueBallOnTable();
  const TablePoint cue = table.GetCueBallPos();
  TablePoint best{};
  int bestScore = -1;
  for (TablePoint t : tries) {
    // Kept on the cloth, between the cushions.
    t.x = std::clamp(t.x, 0, table::kTableWidth - w);
    // Clamping can push a place back over the ball, so the scoring comes after it. The plate must
    // fit the table, as std::clamp needs low <= high.
    t.y = std::clamp(t.y, 0, table::kTableHeight - h);
    const Box box{t.x, t.y, t.x + w - 1, t.y + h - 1};
    const int score = 2 * BallsUnder(table, box) + (aimed && Crosses(cue, at, box) ? 1 : 0);
    if (bestScore < 0 || score < bestScore) {
      best = t;
      bestScore = score;
    }
    if (score == 0) break;
  }
  return best;
}
