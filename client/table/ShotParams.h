#pragma once
// The six numbers that define a shot. The same 24 bytes travel in the shot
// message, in table snapshots and in replay records, and every client turns
// them into the cue ball's motion with BallTable::Strike.
//
//   offset  0  int32  aimX          point on the line of aim (table coordinates)
//   offset  4  int32  aimY
//   offset  8  int32  sideOffset    hit point left of centre, shot-panel pixels
//   offset 12  int32  heightOffset  hit point above centre, shot-panel pixels
//   offset 16  int32  power         5..100
//   offset 20  int32  elevation     cue elevation in degrees, 0..72
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;

struct ShotParams {
  int32_t aimX = 0;          // x of a point on the line of aim; only its direction from the cue ball counts
  int32_t aimY = 0;          // y of that point
  int32_t sideOffset = 0;    // horizontal hit offset, positive to the left, -24..24
  int32_t heightOffset = 0;  // vertical hit offset, positive above the centre, -24..24
  int32_t power = 0;         // 5..100; speed is power * 8
  int32_t elevation = 0;     // cue elevation in degrees, 0..72

  static constexpr size_t kSize = 24;

  friend bool operator==(const ShotParams&, const ShotParams&) = default;
};

// Reads 24 bytes; a short input leaves the reader's error flag set.
ShotParams ReadShotParams(ByteReader& in);
void WriteShotParams(ByteWriter& out, const ShotParams& shot);

// The shot actually played for a record that may come from the network or a
// replay: the hit point is pulled onto the radius-24 circle the way the shot
// panel pulls its marker, power and elevation are clamped to their ranges.
// A shot built by the panel comes back unchanged.
ShotParams SanitizeShot(const ShotParams& shot);
