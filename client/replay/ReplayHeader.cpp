#include "client/replay/ReplayHeader.h"

#include <cstring>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Gbk.h"

namespace {

void TerminateName(char (&field)[REPLAY_NAME_SIZE]) {
  const size_t keep = GbkCutLength(std::string_view(field, REPLAY_NAME_SIZE), REPLAY_NAME_SIZE - 1);
  std::memset(field + keep, 0, REPLAY_NAME_SIZE - keep);
}

}  // namespace

void SetReplayName(char (&field)[REPLAY_NAME_SIZE], std::string_view gbkName) {
  // Zero the whole field first: the bytes after the name are written to the file.
  std::memset(field, 0, sizeof field);
  GbkCopyCut(field, gbkName);
}

void WriteReplayHeader(std::vector<uint8_t>& out, const ReplayHeader& h) {
  ByteWriter w(out);
  w.I32(h.headerSize);
  w.I32(h.version);
  w.I32(h.nameOrder);
  w.Bytes(h.firstName, REPLAY_NAME_SIZE);
  w.Bytes(h.secondName, REPLAY_NAME_SIZE);
  w.Bytes(h.recorderName, REPLAY_NAME_SIZE);
  w.U16(h.year);
  w.U8(h.month);
  w.U8(h.day);
  w.U8(h.hour);
  w.U8(h.minute);
  w.U8(h.second);
  w.Zeros(9);
}

ReplayHeader ParseReplayHeader(const uint8_t* data, size_t size) {
  ByteReader r(data, size);
  ReplayHeader h;
  h.headerSize = r.I32();
  h.version = r.I32();
  h.nameOrder = r.I32();
  r.Bytes(h.firstName, REPLAY_NAME_SIZE);
  r.Bytes(h.secondName, REPLAY_NAME_SIZE);
  r.Bytes(h.recorderName, REPLAY_NAME_SIZE);
  // A file's name field may lack its terminator; ours never does, and never
  // ends in half a character.
  TerminateName(h.firstName);
  TerminateName(h.secondName);
  TerminateName(h.recorderName);
  h.year = r.U16();
  h.month = r.U8();
  h.day = r.U8();
  h.hour = r.U8();
  h.minute = r.U8();
  h.second = r.U8();
  return h;
}
