// The outline the wallpapers are drawn from is the outline the physics
// bounces off: a ball rolled straight at any cushion stretch or jaw turns back
// when its edge reaches the drawn line. The probe rolls square at the line,
// from the cloth side.
#include <gtest/gtest.h>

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

}  // namespace
