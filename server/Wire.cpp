/*
 * Builds length-prefixed frames as shared immutable buffers, with the other two builders feeding
 * their id and body into the first.
 */
#include "server/Wire.h"

#include "platform/ByteWriter.h"

namespace wire {

SharedFrame Frame(uint8_t id, const uint8_t* body, size_t size) {
  // The cut comes before the length is written, so the prefix matches the bytes sent: a 3000-byte
  // body gives a 2050-byte frame.
  if (size > kMaxBody) size = kMaxBody;
  auto frame = std::make_shared<std::vector<uint8_t>>();
  frame->reserve(kHeaderSize + size);
  ByteWriter w(*frame);
  w.U32Be(uint32_t(kHeaderSize + size));
  w.U8(id);
  if (size) w.Bytes(body, size);
  return frame;
}

SharedFrame FrameFromPayload(const std::vector<uint8_t>& payload) {
  if (payload.empty()) return Frame(0, nullptr, 0);
  return Frame(payload[0], payload.data() + 1, payload.size() - 1);
}

SharedFrame RoomFrame(uint8_t id, uint8_t subCode, std::string_view text) {
  std::vector<uint8_t> body;
  body.reserve(1 + text.size());
  body.push_back(subCode);
  body.insert(body.end(), text.begin(), text.end());
  return Frame(id, body);
}

}  // namespace wire
