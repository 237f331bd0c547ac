#pragma once
// Where the ball-name plate goes: beside the hovered ball, never over a ball
// (the one named, the ones being aimed at) when the cloth has room for it.
#include <cstdint>

#include "client/table/BallTable.h"
#include "client/table/TablePoint.h"

// The plate's top-left corner in table coordinates for a w x h plate naming
// `ball`. The plate stays on the cloth; among the places tried (above, below,
// right, left, then further out above and below) the first that covers no
// ball and does not lie across the line from the cue ball to `ball` is taken,
// else the one covering the fewest balls.
TablePoint PlaceBallTooltip(const BallTable& table, int ball, int32_t w, int32_t h);

// Whether a w x h plate at `corner` covers any part of a ball on the table.
bool TooltipCoversABall(const BallTable& table, TablePoint corner, int32_t w, int32_t h);
