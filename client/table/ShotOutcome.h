#pragma once
// What happened during one shot. Each seated client reports these 28 bytes
// after the shot, so the layout is fixed:
//
//   offset  0   1  firstHit        first ball the cue ball touched, 255 = none
//   offset  1  24  potted          ball indices in the order they dropped
//   offset 25   1  pottedCount     balls potted during the shot (cue ball included)
//   offset 26   1  cushionTouched  1 once any ball met a cushion or a jaw
//   offset 27   1  lowestHit       lowest ball index the cue ball touched, 255 = none
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;

struct ShotOutcome {
  static constexpr size_t kSize = 28;
  static constexpr size_t kMaxPotted = 24;
  static constexpr uint8_t kNone = 255;

  uint8_t firstHit = kNone;         // first ball the cue ball touched, kNone until then
  uint8_t potted[kMaxPotted] = {};  // dropped balls in order; only pottedCount entries count
  uint8_t pottedCount = 0;          // number of entries of potted in use
  uint8_t cushionTouched = 0;       // 1 once any ball bounced off a cushion or a jaw
  uint8_t lowestHit = kNone;        // lowest index the cue ball touched, kNone until then

  friend bool operator==(const ShotOutcome&, const ShotOutcome&) = default;
};

// Reads the 28 bytes as they stand; a short input sets the reader's error
// flag. A pottedCount above 24 is kept as received: callers that walk the
// list use PottedInUse.
ShotOutcome ReadShotOutcome(ByteReader& in);
void WriteShotOutcome(ByteWriter& out, const ShotOutcome& outcome);

// Number of potted entries that may be read (pottedCount bounded by the array).
inline size_t PottedInUse(const ShotOutcome& outcome) {
  return outcome.pottedCount < ShotOutcome::kMaxPotted ? outcome.pottedCount : ShotOutcome::kMaxPotted;
}
