// The outline the wallpapers are drawn from is the outline the physics
// bounces off: a ball rolled straight at any cushion stretch or jaw turns back
// when its edge reaches the drawn line, and no ball rolled at any angle runs
// into a drawn jaw. The probes roll from the cloth side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "client/table/BallTable.h"
#include "client/table/TableOutline.h"

namespace {

struct Line {
  double px, py;  // a point on the line
  double dx, dy;  // unit direction along it
  std::string what;
};

// Rolls the cue ball at the line's point from the cloth side and returns the
// distance of its centre from the line when it turns; -1 when it never does.
double BounceDistance(const Line& line) {
  // The normal that points at the middle of the table.
  double nx = -line.dy, ny = line.dx;
  if ((table::kTableWidth / 2.0 - line.px) * nx + (table::kTableHeight / 2.0 - line.py) * ny < 0) nx = -nx, ny = -ny;
  BallTable t;
  t.ClearTable();
  Ball& cue = t.balls[table::kCueBall];
  t.ResetBall(cue);
  cue.onTable = 1;
  cue.x = std::round(line.px + nx * 40);
  cue.y = std::round(line.py + ny * 40);
  ShotParams shot;
  shot.aimX = int32_t(std::lround(line.px));
  shot.aimY = int32_t(std::lround(line.py));
  shot.power = 30;
  t.Strike(shot);
  for (int step = 0; step < 20000 && cue.onTable; ++step) {
    t.Step();
    if (cue.vx * nx + cue.vy * ny > 0) return std::fabs((cue.x - line.px) * nx + (cue.y - line.py) * ny);
  }
  return -1;
}

TEST(TableOutlineTest, BallsTurnWhereTheOutlineIsDrawn) {
  std::vector<Line> lines;
  for (const table::CushionStretch& s : table::kCushionStretches) {
    for (double f : {0.2, 0.5, 0.8}) {
      const double along = s.from + (s.to - s.from) * f;
      switch (s.nose) {
        case table::Nose::Left: lines.push_back({0, along, 0, 1, "left cushion"}); break;
        case table::Nose::Right: lines.push_back({double(table::kTableWidth), along, 0, 1, "right cushion"}); break;
        case table::Nose::Top: lines.push_back({along, 0, 1, 0, "top cushion"}); break;
        case table::Nose::Bottom: lines.push_back({along, double(table::kTableHeight), 1, 0, "bottom cushion"}); break;
      }
    }
  }
  for (const table::JawLine& jaw : table::kJawLines) {
    // A ball rolled square at a 45-degree jaw of the top or bottom cushion
    // comes from beyond the cushion line or meets the straight cushion's
    // zone first, so those jaws are not reached by this probe.
    const bool squareJaw = std::fabs(jaw.slope) == 1.0 && (jaw.nose == table::Nose::Top || jaw.nose == table::Nose::Bottom);
    if (squareJaw && jaw.pocket != 4) continue;
    const table::OutlinePoint s = table::JawStart(jaw);
    const double len = std::sqrt(1 + jaw.slope * jaw.slope);
    double dx = 1 / len, dy = jaw.slope / len;
    // Step a few pixels along the jaw, the way that leads into its pocket.
    const table::Spot c = table::kPocketCentres[jaw.pocket];
    if ((c.x - s.x) * dx + (c.y - s.y) * dy < 0) dx = -dx, dy = -dy;
    const double nearest = (c.x - s.x) * dx + (c.y - s.y) * dy;
    for (double f : {0.12, 0.25})
      lines.push_back({s.x + dx * nearest * f, s.y + dy * nearest * f, dx, dy,
                       "jaw of pocket " + std::to_string(jaw.pocket) + " f " + std::to_string(f)});
  }
  for (const Line& line : lines) {
    const double d = BounceDistance(line);
    EXPECT_NEAR(d, table::kBallRadius, 1.5) << line.what << " at " << line.px << "," << line.py;
  }
}

// How close a ball's centre comes to the drawn part of a jaw (from its start
// on the nose to where it meets the hole) when balls are rolled at it from the
// cloth, at every angle from 75 degrees either side of square and at points
// all along it; a large value when no ball reaches it.
double ClosestApproach(const table::JawLine& jaw) {
  const table::OutlinePoint s = table::DrawnJawStart(jaw);
  const table::OutlinePoint d = table::DrawnJawDirection(jaw);
  const table::Spot c = table::kPocketCentres[jaw.pocket];
  // The drawing runs the jaw until it is 15 pixels from the pocket's centre
  // (three inside the drawn hole), or to the point nearest that centre.
  const double nearest = (c.x - s.x) * d.x + (c.y - s.y) * d.y;
  double length = 0;
  while (length < nearest && std::hypot(s.x + d.x * length - c.x, s.y + d.y * length - c.y) > 15) length += 0.25;
  double nx = -d.y, ny = d.x;  // the normal towards the cloth
  if ((table::kTableWidth / 2.0 - s.x) * nx + (table::kTableHeight / 2.0 - s.y) * ny < 0) nx = -nx, ny = -ny;
  double closest = 1e9;
  for (double f = 0; f <= 1.0001; f += 0.1) {
    const double px = s.x + d.x * length * f, py = s.y + d.y * length * f;
    for (int degrees = -75; degrees <= 75; degrees += 5) {
      const double a = degrees * 3.14159265358979 / 180;
      const double ix = -(nx * std::cos(a) - ny * std::sin(a)), iy = -(nx * std::sin(a) + ny * std::cos(a));
      BallTable t;
      t.ClearTable();
      Ball& cue = t.balls[table::kCueBall];
      t.ResetBall(cue);
      cue.onTable = 1;
      cue.x = std::round(px - ix * 40);
      cue.y = std::round(py - iy * 40);
      if (cue.x < 10 || cue.x > table::kTableWidth - 10 || cue.y < 10 || cue.y > table::kTableHeight - 10) continue;
      ShotParams shot;
      shot.aimX = int32_t(std::lround(px + ix * 20));
      shot.aimY = int32_t(std::lround(py + iy * 20));
      shot.power = 30;
      t.Strike(shot);
      for (int step = 0; step < 20000 && cue.onTable; ++step) {
        t.Step();
        const double along = (cue.x - s.x) * d.x + (cue.y - s.y) * d.y;
        if (along >= 0 && along <= length) closest = std::min(closest, (cue.x - s.x) * nx + (cue.y - s.y) * ny);
        if (cue.vx == 0 && cue.vy == 0) break;
      }
    }
  }
  return closest;
}

// No ball runs into a drawn jaw: its centre stays a radius from the drawn line,
// give or take the 2 pixels a fast step can carry it past before it turns.
TEST(TableOutlineTest, NoBallOverlapsADrawnJaw) {
  for (int j = 0; j < 12; ++j) {
    const table::JawLine& jaw = table::kJawLines[j];
    const double closest = ClosestApproach(jaw);
    EXPECT_GE(closest, table::kBallRadius - 2.5) << "jaw " << j << " of pocket " << jaw.pocket;
  }
}

}  // namespace
