#pragma once
// Where one ball lies, in whole pixels. A table layout is always 22 of these in
// ball-index order (264 bytes) in layout messages, snapshots and replays.
//
//   offset 0  int32  x
//   offset 4  int32  y
//   offset 8  int32  onTable   0 or 1
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;

struct BallPlacement {
  int32_t x = 0;        // centre x, table pixels (round-half-away of the exact position)
  int32_t y = 0;        // centre y
  int32_t onTable = 0;  // 1 while the ball is on the table, 0 once potted or taken off

  static constexpr size_t kSize = 12;

  friend bool operator==(const BallPlacement&, const BallPlacement&) = default;
};

BallPlacement ReadBallPlacement(ByteReader& in);
void WriteBallPlacement(ByteWriter& out, const BallPlacement& placement);
