/*
 * Accepts a cue ball position that passes the click check, or that equals a spot FindCueBallSpot
 * finds with wide off or on. Each call builds its own table from the layout, so nothing carries
 * over between calls.
 */
#include "server/CueBallPlacement.h"

#include <initializer_list>

#include "client/table/BallTable.h"

namespace {

// A table with the object balls of the layout and no cue ball.
void LoadWithoutCueBall(BallTable& balls, const Layout& layout) {
  balls.SetPlacements(layout, table::kBallCount);
  balls.balls[table::kCueBall].onTable = 0;
}

bool ClickAccepted(const BallTable& balls, TablePoint p) {
  // The upper bounds are exclusive: x 733 passes, 734 does not.
  if (p.x < 10 || p.x >= 734 || p.y < 10 || p.y >= 374) return false;
  return BallTable::IsInD(p) && !balls.IsSpotOccupied(p);
}

}  // namespace

bool IsAcceptablePlacement(const Layout& layout, TablePoint p) {
  BallTable balls;
  LoadWithoutCueBall(balls, layout);
  if (ClickAccepted(balls, p)) return true;
  for (bool wide : {false, true}) {
    TablePoint spot;
    if (balls.FindCueBallSpot(spot, wide) && spot == p) return true;
  }
  return false;
}
