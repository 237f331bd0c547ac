/*
 * Packs one shot into the payload of a replay record and unpacks it again; the two functions must
 * keep the same field order.
 */
#include "client/replay/ShotRecord.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

std::vector<uint8_t> EncodeShotRecord(const ShotRecord& record) {
  std::vector<uint8_t> payload;
  ByteWriter w(payload);
  w.U8(record.seat);
  for (const BallPlacement& p : record.placements) WriteBallPlacement(w, p);
  WriteShotParams(w, record.shot);
  return payload;
}

bool DecodeShotRecord(const uint8_t* payload, size_t size, ShotRecord& out) {
  // Bytes beyond the 289 are accepted and ignored.
  if (!payload || size < SHOT_RECORD_SIZE) return false;
  ByteReader r(payload, size);
  ShotRecord record;
  record.seat = r.U8();
  for (BallPlacement& p : record.placements) p = ReadBallPlacement(r);
  record.shot = ReadShotParams(r);
  if (!r.Ok()) return false;
  out = record;
  return true;
}
