/*
 * Converts a shot outcome to and from bytes; both functions must keep the same field order.
 */
#include "client/table/ShotOutcome.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

ShotOutcome ReadShotOutcome(ByteReader& in) {
  ShotOutcome o;
  o.firstHit = in.U8();
  in.Bytes(o.potted, ShotOutcome::kMaxPotted);
  o.pottedCount = in.U8();
  o.cushionTouched = in.U8();
  o.lowestHit = in.U8();
  return o;
}

void WriteShotOutcome(ByteWriter& out, const ShotOutcome& outcome) {
  out.U8(outcome.firstHit);
  // All 24 entries go out, even unused ones, keeping the size fixed.
  out.Bytes(outcome.potted, ShotOutcome::kMaxPotted);
  out.U8(outcome.pottedCount);
  out.U8(outcome.cushionTouched);
  out.U8(outcome.lowestHit);
}
