#include "client/net/FrameReceiver.h"

#include <cstring>

FrameReceiver::Result FrameReceiver::Deliver(size_t received, INetSink& sink) {
  if (received > FreeSize()) received = FreeSize();
  count_ += received;
  const unsigned generation = generation_;
  while (count_ >= kHeaderSize) {
    const size_t length = (size_t(buffer_[2]) << 8) | buffer_[3];
    if (length > kMaxFrame) return FRAME_TOO_LARGE;
    // A length below the header cannot carry an id; treating it as a frame
    // would stall the stream or hand the sink a negative body length.
    if (length < kHeaderSize) return FRAME_TOO_SMALL;
    if (count_ < length) break;

    uint8_t frame[kMaxFrame];
    std::memcpy(frame, buffer_, length);
    std::memmove(buffer_, buffer_ + length, count_ - length);
    count_ -= length;

    if (!sink.OnPacket(frame[4], frame + kHeaderSize, uint16_t(length - kHeaderSize)))
      return FRAME_REJECTED;
    if (generation != generation_) return FRAMES_STOPPED;
  }
  return FRAMES_OK;
}

void FrameReceiver::Reset() {
  count_ = 0;
  ++generation_;
}

const char* FrameReceiver::ErrorText(Result result) {
  switch (result) {
    case FRAMES_OK:
    case FRAMES_STOPPED:
      return "";
    case FRAME_TOO_LARGE:
      return "数据包太大";
    case FRAME_TOO_SMALL:
      return "数据包长度不足";
    case FRAME_REJECTED:
      return "非标准网络数据包处理失败";
  }
  return "";
}
