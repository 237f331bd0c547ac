#pragma once
// Frames the server sends, and the room-message bodies it builds.
//
//   offset  size  field
//   0       4     total frame length, header included, big-endian (bytes 0..1 stay 0)
//   4       1     message id
//   5       n     body, at most kMaxBody bytes so that no client refuses the frame
//
// A frame is built once and shared by every connection it goes to.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

using SharedFrame = std::shared_ptr<const std::vector<uint8_t>>;

namespace wire {

constexpr size_t kHeaderSize = 5;
// The client refuses frames of 2052 bytes or more and never sends more than
// 2050: the server holds both directions to 2050 bytes, a body to 2045.
constexpr size_t kMaxFrame = 2050;
constexpr size_t kMaxBody = kMaxFrame - kHeaderSize;
// Room text after the sub-code byte.
constexpr size_t kMaxRoomText = kMaxBody - 1;

// A frame with this id and body. A body longer than kMaxBody is cut (callers
// size their bodies; the cut only guards the peer against a programming slip).
SharedFrame Frame(uint8_t id, const uint8_t* body, size_t size);
inline SharedFrame Frame(uint8_t id, const std::vector<uint8_t>& body) { return Frame(id, body.data(), body.size()); }
// A frame from an id-and-body payload as the client's message builders make them.
SharedFrame FrameFromPayload(const std::vector<uint8_t>& payload);
// A room message: id, sub-code byte, GBK text without terminator.
SharedFrame RoomFrame(uint8_t id, uint8_t subCode, std::string_view text);

}  // namespace wire
