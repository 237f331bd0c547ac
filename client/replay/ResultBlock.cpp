/*
 * Translates a finished game's result between its 288 raw bytes and the struct the panel draws
 * from. Decoding and encoding go through the fields in the same order, so a change to one needs
 * the same change in the other. The frame score and the reason have no bytes, and a successful
 * decode resets them to their defaults.
 */
#include "client/replay/ResultBlock.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Gbk.h"

bool DecodeResultBlock(const uint8_t* data, size_t size, ResultBlock* out) {
  if (!data || !out || size < ResultBlock::kSize) return false;
  ByteReader in(data, size);
  ResultBlock b;
  b.winnerSeat = in.U8();
  b.otherSeat = in.U8();
  b.endKind = in.U8();
  in.Skip(1);
  for (int32_t& v : b.totalScore) v = in.I32();
  for (int32_t& v : b.gameScore) v = in.I32();
  for (std::string& name : b.name) {
    char raw[ResultBlock::kNameBytes];
    in.Bytes(raw, sizeof raw);
    // The field may fill all 128 bytes with no zero, so the search for its end is bounded; a full
    // field is then cut to 127 bytes or fewer.
    const std::string_view text(raw, strnlen(raw, sizeof raw));
    name.assign(text.substr(0, GbkCutLength(text, ResultBlock::kNameBytes - 1)));
  }
  b.localSeat = in.I32();
  for (int32_t& v : b.faceId) v = in.I32();
  if (!in.Ok()) return false;
  *out = std::move(b);
  return true;
}

void EncodeResultBlock(const ResultBlock& b, uint8_t out[ResultBlock::kSize]) {
  std::vector<uint8_t> bytes;
  bytes.reserve(ResultBlock::kSize);
  ByteWriter w(bytes);
  w.U8(b.winnerSeat);
  w.U8(b.otherSeat);
  w.U8(b.endKind);
  w.U8(0);
  for (int32_t v : b.totalScore) w.I32(v);
  for (int32_t v : b.gameScore) w.I32(v);
  for (const std::string& name : b.name) {
    char raw[ResultBlock::kNameBytes] = {};
    GbkCopyCut(raw, name);
    w.Bytes(raw, sizeof raw);
  }
  w.I32(b.localSeat);
  for (int32_t v : b.faceId) w.I32(v);
  std::memcpy(out, bytes.data(), ResultBlock::kSize);
}
