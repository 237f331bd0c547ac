#pragma once
#include "client/table/TablePoint.h"

// Clips the segment a-b to the rectangle 0..744 x 0..384 (Cohen-Sutherland;
// both ends may move). False when nothing of it lies in the rectangle.
bool ClipToTable(TablePoint& a, TablePoint& b);
