/*
 * Builds outgoing room messages as byte vectors: id, sub-code, then the text unchanged.
 */
#include "client/net/RoomMessages.h"

#include "platform/ByteWriter.h"

namespace {
std::vector<uint8_t> RoomMessage(uint8_t id, uint8_t subCode, std::string_view text) {
  std::vector<uint8_t> out;
  out.reserve(2 + text.size());
  ByteWriter w(out);
  w.U8(id);
  w.U8(subCode);
  for (char c : text) w.U8(uint8_t(c));
  return out;
}
}  // namespace

std::vector<uint8_t> BuildGreeting() { return RoomMessage(ROOM_TABLE, 0, "400`CVR`1"); }

std::vector<uint8_t> BuildMatchSessionAck() { return RoomMessage(ROOM_TABLE, 1, {}); }

// A name "AB" gives four bytes: 112, 1, 'A', 'B'.
std::vector<uint8_t> BuildReady(std::string_view ownName) { return RoomMessage(ROOM_READY, 1, ownName); }
