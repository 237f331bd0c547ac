#pragma once
// Whether the striker is snookered: no ball on can be hit on both of its
// extreme edges by a straight path of the cue ball. The path to an edge runs
// from the cue ball's centre to where that centre passes 20 from the object
// ball's centre, and any ball that is not on with its centre closer than 20
// to that segment blocks it. Cushions are not considered.
#include "server/TableLayout.h"

// ballsOn: bit i set for every ball i that is on. False when the cue ball is
// off the table or no ball on is on the table.
bool IsSnookered(const TableLayout& layout, uint32_t ballsOn);
