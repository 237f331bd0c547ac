/*
 * Turns one placement into three stream integers and back, with values passed unchanged.
 */
#include "client/table/BallPlacement.h"

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

BallPlacement ReadBallPlacement(ByteReader& in) {
  BallPlacement p;
  p.x = in.I32();
  p.y = in.I32();
  p.onTable = in.I32();
  return p;
}

void WriteBallPlacement(ByteWriter& out, const BallPlacement& placement) {
  // Same order as the reads, or fields would swap.
  out.I32(placement.x);
  out.I32(placement.y);
  out.I32(placement.onTable);
}
