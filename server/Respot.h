#pragma once
// Putting balls back on the table: colours after they were potted, the cue
// ball when the striker has it in hand. Whole-pixel positions, because the
// snapshots carry whole pixels and every client starts its shot from them.
#include "client/table/TablePoint.h"
#include "server/TableLayout.h"

// True when no on-table ball other than `ignore` (cue ball included) has its
// centre closer than 20 to p. Pass ignore = -1 to consider every ball.
bool IsPointFree(const TableLayout& layout, TablePoint p, int ignore = -1);

// Puts colour 1..6 back on the table: on its own spot if free, else on the
// highest-value free spot (black, pink, blue, brown, green, yellow), else on
// the nearest free point along its spot line towards the top cushion (x up to
// 734; the black, or a full line, goes the other way). Other indices do nothing.
void RespotColour(TableLayout& layout, int colour);

// Puts the cue ball in hand on a free point of the D: (120, 192) if free, else
// the first free point of the client's cue-ball scan that lies in the D.
void PlaceCueBallInD(TableLayout& layout);
