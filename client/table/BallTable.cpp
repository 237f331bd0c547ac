#include "client/table/BallTable.h"

#include <algorithm>
#include <cmath>

#include "client/table/BallMotion.h"
#include "client/table/Rounding.h"

using namespace table;

BallTable::BallTable() { Rack(); }

void BallTable::Rack() {
  for (Ball& b : balls) {
    // A ball at rest has no velocity and no spin; clearing the spins as well
    // makes that true even after a run that was stopped half-way.
    b.vx = b.vy = 0;
    b.rollSpinX = b.rollSpinY = b.sideSpin = 0;
    b.phaseSpeed = 0;
    b.onTable = 1;
    b.atRest = true;
    b.needsRedraw = true;
  }
  for (int i = 0; i <= kYellow; ++i) SpotBall(i);
  for (const RackPlace& r : kRack) {
    Ball& b = balls[r.ball];
    b.x = r.x;
    b.y = r.y;
    b.phaseX = float(r.x);
    b.phaseY = float(r.y);
  }
  ballCount = kBallCount;
}

void BallTable::ClearTable() {
  Rack();
  for (Ball& b : balls) b.onTable = 0;
}

void BallTable::SpotBall(int index) {
  if (index < 0 || index > kYellow) return;
  Ball& b = balls[index];
  ResetBall(b);
  b.onTable = 1;
  b.x = kSpots[index].x;
  b.y = kSpots[index].y;
}

void BallTable::ResetBall(Ball& b) {
  const int32_t onTable = b.onTable;
  b = Ball{};
  b.onTable = onTable;
  b.needsRedraw = true;
  RestartMotion(b);  // no slip: ends with atRest false and slideOver true
}

size_t BallTable::GetPlacements(BallPlacement* out, size_t capacity) const {
  const size_t count = size_t(ballCount);
  if (out == nullptr || capacity < count) return 0;
  for (size_t i = 0; i < count; ++i) {
    out[i].x = RoundHalfAway(balls[i].x);
    out[i].y = RoundHalfAway(balls[i].y);
    out[i].onTable = balls[i].onTable != 0 ? 1 : 0;
  }
  return count;
}

bool BallTable::SetPlacements(const BallPlacement* placements, size_t n) {
  if (placements == nullptr) n = 0;
  n = std::min(n, size_t(kBallCount));
  for (size_t i = 0; i < n; ++i) {
    Ball& b = balls[i];
    b.x = placements[i].x;
    b.y = placements[i].y;
    b.onTable = placements[i].onTable != 0 ? 1 : 0;
    b.needsRedraw = true;
    b.vx = b.vy = 0;
    b.rollSpinX = b.rollSpinY = b.sideSpin = 0;
    RestartMotion(b);
  }
  // Every ball outside the list is reset, the first of them included, so
  // none keeps the motion of an earlier shot.
  for (size_t i = n; i < size_t(kBallCount); ++i) ResetBall(balls[i]);
  ballCount = int32_t(n);
  return true;
}

void BallTable::RoundPositions() {
  for (Ball& b : balls) {
    b.x = RoundHalfUp(b.x);
    b.y = RoundHalfUp(b.y);
  }
}

TablePoint BallTable::GetCueBallPos() const {
  return {RoundHalfUp(balls[kCueBall].x), RoundHalfUp(balls[kCueBall].y)};
}

bool BallTable::GetBallPos(int index, TablePoint& out) const {
  if (index < 0 || index >= kBallCount) return false;
  out = {RoundHalfUp(balls[index].x), RoundHalfUp(balls[index].y)};
  return true;
}

void BallTable::SetCueBallPos(TablePoint p) {
  Ball& b = balls[kCueBall];
  b.x = p.x;
  b.y = p.y;
  b.needsRedraw = true;
}

void BallTable::PlaceCueBallAtStart() {
  balls[kCueBall].onTable = 1;
  SetCueBallPos({175, 190});
}

bool BallTable::IsSpotOccupied(TablePoint p) const {
  for (int i = 1; i < ballCount; ++i) {
    const Ball& b = balls[i];
    if (!b.onTable) continue;
    const double dx = b.x - p.x;
    const double dy = b.y - p.y;
    if (dx * dx + dy * dy < 400.0) return true;
  }
  return false;
}

bool BallTable::IsInD(TablePoint p) {
  if (p.x > kBaulkX) return false;
  const int64_t dx = int64_t(p.x) - kDCentreX;
  const int64_t dy = int64_t(p.y) - kDCentreY;
  if (dx < -60 || dy < -60 || dy > 60) return false;  // also keeps the squares small
  return dx * dx + dy * dy < kDRadiusSq;
}

// The hit disc is 25 x 25 cells centred on (12, 12): a cell is in when its
// squared distance from the centre is at most 170, a little rounder and wider
// than the ball so that clicks on the rim still find it.
static bool InHitDisc(int64_t i, int64_t j) {
  if (i < 0 || i > 24 || j < 0 || j > 24) return false;
  return (i - 12) * (i - 12) + (j - 12) * (j - 12) <= 170;
}

int BallTable::BallAt(TablePoint p) const {
  for (int i = 0; i < ballCount; ++i) {
    const Ball& b = balls[i];
    if (!b.onTable) continue;
    // Positions are truncated here, not rounded.
    const int64_t dx = int64_t(SaturateToInt32(b.x)) - p.x + 12;
    const int64_t dy = int64_t(SaturateToInt32(b.y)) - p.y + 12;
    if (InHitDisc(dx, dy)) return i;
  }
  return -1;
}

bool BallTable::FindCueBallSpot(TablePoint& out, bool wide) const {
  out = {100, 190};
  if (!IsSpotOccupied(out)) return true;
  auto scan = [&](int fromX, int toX) {
    for (int x = fromX; x >= toX; --x) {
      for (int k = 0; k <= 58; ++k) {
        out = {x, 191 - k};
        if (!IsSpotOccupied(out)) return true;
        out = {x, 193 + k};
        if (!IsSpotOccupied(out)) return true;
      }
    }
    return false;
  };
  if (scan(160, 101)) return true;
  if (wide && scan(100, 11)) return true;
  return false;
}

void BallTable::FindFreePointOnLine(TablePoint& out) const {
  for (int x : {175, 162}) {
    for (int y = 174; y <= 383; ++y) {
      out = {x, y};
      if (!IsSpotOccupied(out)) return;
    }
    for (int y = 174; y >= 11; --y) {
      out = {x, y};
      if (!IsSpotOccupied(out)) return;
    }
  }
}

int BallTable::PointsRemaining() const {
  int points = 0;
  for (int i = 1; i < kBallCount; ++i) {
    if (!balls[i].onTable) continue;
    points += i >= kFirstRed ? 8 : BallValue(i);
  }
  return points;
}

bool BallTable::AllObjectBallsPotted() const {
  for (int i = 1; i < kBallCount; ++i) {
    if (balls[i].onTable) return false;
  }
  return true;
}

int BallTable::BallValue(int index) {
  static constexpr int kValues[kFirstRed] = {0, 7, 6, 5, 4, 3, 2};
  if (index < 1 || index >= kBallCount) return 0;
  return index >= kFirstRed ? 1 : kValues[index];
}
