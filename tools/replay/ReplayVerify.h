#pragma once
// `cuevora-replay verify`: plays every recorded shot again with the client's
// physics from the layout it was recorded with, and compares where the balls
// come to rest with the next layout the file records.
//
// Shots are the type-5 records (the recording player's own shots) and the
// snapshots of phase 5 (every other shot, with its layout and parameters).
// The next layout is the one of the first later record that carries 22
// balls: a snapshot of another phase, a type-5 record or the snapshot of the
// next shot. A snapshot that repeats the shot being checked (sent again to a
// player who rejoined) is passed over.
//
// A ball the shot leaves on the table must lie in that layout exactly where
// the simulation left it. A potted red must stay off. A potted colour or cue
// ball may come back, since the referee re-spots colours and gives the cue
// ball in hand. When the layout is the restart of a frame left level after
// the last black (ball in hand, the black the target, the restart announced,
// the black alone on the table), the cue ball and the black are the
// referee's to place; the other balls must still agree.
#include <array>
#include <cstddef>
#include <string>

#include "client/replay/ReplayReader.h"

struct ReplayVerification {
  size_t shotsChecked = 0;     // shots compared with a following layout
  size_t shotsUnchecked = 0;   // shots with no layout after them (at the end)
  bool differs = false;        // a shot did not end in its following layout
  std::string difference;      // the first such shot, described (UTF-8)
};

// The file must have loaded without error.
ReplayVerification VerifyReplay(const ReplayFile& file);
