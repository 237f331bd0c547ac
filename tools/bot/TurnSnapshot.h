#pragma once
// What the bot takes from a table snapshot before it plays: the snapshot is
// checked field by field first (a server is a peer like any other, and its
// numbers feed the referee's and the planner's arithmetic), then turned into
// the frame state the planner rules its trial shots with.
#include <cstdint>

#include "client/net/TableSnapshot.h"
#include "server/FrameState.h"
#include "server/TableLayout.h"

// The largest score and shot count the bot accepts. A frame holds 147 points
// and fouls add a few more each; these leave room for any real frame while the
// referee's sums on them stay far from overflow.
constexpr int32_t kBotMaxScore = 1'000'000;
constexpr int32_t kBotMaxShots = 1'000'000;
// The most the table can hold: 15 reds with blacks and the colours, plus a
// free ball's worth.
constexpr int32_t kBotMaxPointsRemaining = 160;

// Whether every field the bot reads from a turn (phase 3, 4 or 5) or the end
// of a frame (phase 6) lies in the range a server can send: 22 balls on or
// near the table, a seat, a known target, scores, shot count and points
// remaining within bounds. A snapshot that does not fit is not played from.
bool TurnSnapshotFits(const TableSnapshot& s);

// The frame as the referee would hold it, for seat's turn.
FrameState FrameStateOf(const TableSnapshot& s, int seat);

// The table's layout from the snapshot's 22 placements.
TableLayout LayoutOf(const TableSnapshot& s);

// Whether seat can no longer win without snookers: its score plus the points
// remaining is below the other seat's. Summed in 64 bits, so any numbers give
// a defined answer; false for a seat that is neither 0 nor 1.
bool FrameBeyondReach(const TableSnapshot& s, int seat);
