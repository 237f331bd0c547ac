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

// The aim point a shot or an aim message may carry, in either coordinate: the
// server clamps shots to it and relays no aim outside it, and the cue's
// geometry holds for all of it. A mouse aims on the window, but a computer
// player aims at a far point on this range's edge for a finer angle, so every
// peer takes the whole range.
constexpr int32_t kAimMin = -1000;
constexpr int32_t kAimMax = 2000;
constexpr bool AimInRange(int32_t x, int32_t y) { return x >= kAimMin && x <= kAimMax && y >= kAimMin && y <= kAimMax; }

// Reads 24 bytes; a short input leaves the reader's error flag set.
ShotParams ReadShotParams(ByteReader& in);
void WriteShotParams(ByteWriter& out, const ShotParams& shot);

// The shot actually played for a record that may come from the network or a
// replay: the hit point is pulled onto the radius-24 circle the way the shot
// panel pulls its marker, power and elevation are clamped to their ranges.
// A shot built by the panel comes back unchanged.
ShotParams SanitizeShot(const ShotParams& shot);
