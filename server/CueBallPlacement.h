#pragma once
// Where the cue ball may be put with ball in hand.
#include "client/table/BallPlacement.h"
#include "client/table/TableGeometry.h"
#include "client/table/TablePoint.h"

using Layout = BallPlacement[table::kBallCount];

// Whether the striker may put the cue ball at p: a point the client itself
// accepts on a click (inside 10..733 x 10..373, in the D, no object ball
// within 20), or either spot its forced placement may pick on this layout.
// The cue ball's own entry in the layout is not an obstacle.
bool IsAcceptablePlacement(const Layout& layout, TablePoint p);
