#pragma once
// A whole table as the referee sees it: 22 placements in ball-index order,
// exactly what snapshots and shot reports carry.
#include <array>

#include "client/table/BallPlacement.h"
#include "client/table/TableGeometry.h"

using TableLayout = std::array<BallPlacement, table::kBallCount>;

// The opening layout: colours on their spots, the reds in the triangle, the
// cue ball on its spot (the referee moves it into the D for the break).
TableLayout RackedLayout();

inline bool OnTable(const TableLayout& layout, int ball) { return layout[size_t(ball)].onTable != 0; }
