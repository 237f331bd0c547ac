#pragma once
// The server's authoritative table state, game message 24. With n balls and
// S = 9 + 12n:
//
//   offset size field
//   0      4    int32 record size: leading bytes of this body a replay stores
//   4      1    uint8 GamePhase (phase 2 carries nothing after this byte)
//   5      4    int32 n, number of ball records (22)
//   9      12n  n BallPlacement
//   S      1    uint8 striker seat
//   S+1    4    int32 RefereeEvent bit set
//   S+5    1    uint8 event seat (for bits 0x004 and 0x400)
//   S+6    1    uint8 ball kind 1..7 (for bit 0x008)
//   S+7    2    unused
//   S+9    4    int32 event value
//   S+13   1    uint8 target ball code
//   S+14   4    int32 score of seat 0
//   S+18   4    int32 score of seat 1
//   S+22   4    int32 shot count of the frame (0 = no shot yet)
//   S+26   4    int32 pot streak
//   S+30   1    uint8 concede allowed
//   S+31   4    int32 points remaining
//   S+35   24   phase 5 only: ShotParams of the shot in play
//   S+35   20   phase 6 only: GameResult
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/net/GamePhase.h"
#include "client/net/GameResult.h"
#include "client/table/BallPlacement.h"
#include "client/table/ShotParams.h"

constexpr int32_t SNAPSHOT_MAX_BALLS = 22;
constexpr size_t SNAPSHOT_PHASE_END = 5;  // record size + phase byte
constexpr size_t SNAPSHOT_FIXED_TAIL = 35;  // striker .. points remaining

struct TableSnapshot {
  int32_t recordSize = 0;    // how many leading body bytes the recorder keeps
  uint8_t phase = PHASE_NONE;  // GamePhase
  int32_t ballCount = 0;     // n, 0..22 in a decoded snapshot
  BallPlacement placements[SNAPSHOT_MAX_BALLS] = {};  // the first ballCount are meaningful
  uint8_t striker = 0;       // seat whose turn it is
  int32_t events = 0;        // RefereeEvent bits
  uint8_t eventSeat = 0;     // seat that bits 0x004 and 0x400 concern
  uint8_t ballKind = 0;      // 1..7, with bit 0x008
  uint8_t unused[2] = {};    // kept as received
  int32_t eventValue = 0;    // number drawn with the referee picture
  uint8_t target = 0;        // target ball code
  int32_t scores[2] = {};    // by seat
  int32_t shotCount = 0;     // shots of the frame so far
  int32_t potStreak = 0;     // balls potted in a row by the striker
  uint8_t concedeAllowed = 0;  // 1 = the striker may hand the shot back
  int32_t pointsRemaining = 0;
  ShotParams shotInPlay;     // phase 5 only
  GameResult result;         // phase 6 only

  friend bool operator==(const TableSnapshot&, const TableSnapshot&) = default;
};

// Bytes a snapshot of this phase and ball count needs (5 for phase 2).
size_t SnapshotBodySize(uint8_t phase, int32_t ballCount);

// Decodes a body from the server or a replay. The snapshot is taken whole or
// not at all: a body shorter than 5 bytes, a ball count outside 0..22, or a body
// too short for every field its phase needs is refused (false) and `out` is left
// untouched. Phase 2 reads nothing after the phase byte. Bytes after the last
// field are ignored.
bool DecodeTableSnapshot(const uint8_t* body, size_t size, TableSnapshot& out);

// Encodes every field the phase carries (phase 2: record size and phase only).
std::vector<uint8_t> EncodeTableSnapshot(const TableSnapshot& snapshot);

// How many leading bytes of a body the recorder may store: the body's own
// record size field, bounded by the body (0 when the body has no such field
// or it is negative).
size_t SnapshotRecordSize(const uint8_t* body, size_t size);
