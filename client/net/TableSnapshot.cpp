/*
 * Converts the server's table state between its byte body and TableSnapshot. Decoding and encoding
 * walk the same fields in the same order, so a field added to one must also go into the other and
 * into SnapshotBodySize, which the decoder uses to refuse a short body before it reads the ball
 * records. The phase byte decides the shape: a reset ends right after it, and two other phases
 * append one more record.
 */
#include "client/net/TableSnapshot.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

size_t SnapshotBodySize(uint8_t phase, int32_t ballCount) {
  if (phase == PHASE_RESET) return SNAPSHOT_PHASE_END;
  // The count must already be range-checked, since a negative one wraps to a huge size_t. With 22
  // balls this is 9 + 264 + 35 = 308 bytes; ShotParams makes it 332, GameResult 328.
  size_t size = 9 + BallPlacement::kSize * size_t(ballCount) + SNAPSHOT_FIXED_TAIL;
  if (phase == PHASE_BALLS_MOVING) size += ShotParams::kSize;
  if (phase == PHASE_GAME_OVER) size += GameResult::kSize;
  return size;
}

bool DecodeTableSnapshot(const uint8_t* body, size_t size, TableSnapshot& out) {
  if (!body || size < SNAPSHOT_PHASE_END) return false;
  ByteReader r(body, size);
  TableSnapshot s;
  s.recordSize = r.I32();
  s.phase = r.U8();
  if (s.phase == PHASE_RESET) {
    out = s;
    return true;
  }
  s.ballCount = r.I32();
  // This check also bounds the loop that fills the fixed placements array.
  if (!r.Ok() || s.ballCount < 0 || s.ballCount > SNAPSHOT_MAX_BALLS) return false;
  if (size < SnapshotBodySize(s.phase, s.ballCount)) return false;
  for (int32_t i = 0; i < s.ballCount; ++i) s.placements[i] = ReadBallPlacement(r);
  s.striker = r.U8();
  s.events = r.I32();
  s.eventSeat = r.U8();
  s.ballKind = r.U8();
  s.unused[0] = r.U8();
  s.unused[1] = r.U8();
  s.eventValue = r.I32();
  s.target = r.U8();
  s.scores[0] = r.I32();
  s.scores[1] = r.I32();
  s.shotCount = r.I32();
  s.potStreak = r.I32();
  s.concedeAllowed = r.U8();
  s.pointsRemaining = r.I32();
  if (s.phase == PHASE_BALLS_MOVING) s.shotInPlay = ReadShotParams(r);
  if (s.phase == PHASE_GAME_OVER) s.result = ReadGameResult(r);
  if (!r.Ok()) return false;
  out = s;
  return true;
}

std::vector<uint8_t> EncodeTableSnapshot(const TableSnapshot& s) {
  std::vector<uint8_t> body;
  ByteWriter w(body);
  w.I32(s.recordSize);
  w.U8(s.phase);
  if (s.phase == PHASE_RESET) return body;
  // The clamped count is the one written, so the count field and the number of records agree: a
  // count of 30 is sent as 22 with 22 records.
  const int32_t n = s.ballCount < 0 ? 0 : (s.ballCount > SNAPSHOT_MAX_BALLS ? SNAPSHOT_MAX_BALLS : s.ballCount);
  w.I32(n);
  for (int32_t i = 0; i < n; ++i) WriteBallPlacement(w, s.placements[i]);
  w.U8(s.striker);
  w.I32(s.events);
  w.U8(s.eventSeat);
  w.U8(s.ballKind);
  w.U8(s.unused[0]);
  w.U8(s.unused[1]);
  w.I32(s.eventValue);
  w.U8(s.target);
  w.I32(s.scores[0]);
  w.I32(s.scores[1]);
  w.I32(s.shotCount);
  w.I32(s.potStreak);
  w.U8(s.concedeAllowed);
  w.I32(s.pointsRemaining);
  if (s.phase == PHASE_BALLS_MOVING) WriteShotParams(w, s.shotInPlay);
  if (s.phase == PHASE_GAME_OVER) WriteGameResult(w, s.result);
  return body;
}

size_t SnapshotRecordSize(const uint8_t* body, size_t size) {
  if (!body) return 0;
  ByteReader r(body, size);
  const int32_t recordSize = r.I32();
  if (!r.Ok() || recordSize <= 0) return 0;
  // A record size of 400 in a 308-byte body gives 308.
  return size_t(recordSize) < size ? size_t(recordSize) : size;
}
