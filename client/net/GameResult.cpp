/*
 * Reads and writes the 20-byte result field by field; both functions must keep the same order.
 */
#include "client/net/GameResult.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

GameResult ReadGameResult(ByteReader& in) {
  GameResult r;
  r.winner = in.U8();
  r.other = in.U8();
  r.endKind = in.U8();
  // Carried along so that a result written back reproduces the byte received.
  r.unused = in.U8();
  for (int32_t& v : r.values) v = in.I32();
  return r;
}

void WriteGameResult(ByteWriter& out, const GameResult& r) {
  out.U8(r.winner);
  out.U8(r.other);
  out.U8(r.endKind);
  out.U8(r.unused);
  for (int32_t v : r.values) out.I32(v);
}
