#pragma once
// The payload of a type-5 replay record: one shot of the local player with the
// layout it started from (289 bytes).
//
//   offset size field
//   0      1    uint8 seat of the shooting player
//   1      264  22 BallPlacement in ball-index order (round-half-away positions)
//   265    24   ShotParams
#include <cstddef>
#include <cstdint>
#include <vector>

#include "client/table/BallPlacement.h"
#include "client/table/ShotParams.h"

constexpr size_t SHOT_RECORD_BALLS = 22;
constexpr size_t SHOT_RECORD_SIZE = 1 + SHOT_RECORD_BALLS * BallPlacement::kSize + ShotParams::kSize;  // 289

struct ShotRecord {
  uint8_t seat = 0;
  BallPlacement placements[SHOT_RECORD_BALLS] = {};
  ShotParams shot;
  friend bool operator==(const ShotRecord&, const ShotRecord&) = default;
};

std::vector<uint8_t> EncodeShotRecord(const ShotRecord& record);

// False (and `out` untouched) for a payload shorter than 289 bytes: such a
// record is skipped when played.
bool DecodeShotRecord(const uint8_t* payload, size_t size, ShotRecord& out);
