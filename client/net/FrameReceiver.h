#pragma once
// Cuts the link's byte stream into frames and hands each to the sink.
//
//   offset  size        field
//   0       4           total frame length, header included, big-endian;
//                       the receiver reads bytes 2 and 3 only
//   4       1           message id
//   5       length - 5  body
//
// One fixed buffer, no allocation per frame: bytes arrive at FreeSpace(), are
// committed with Deliver(), and every whole frame is copied out to a work
// buffer before it is dispatched, so the sink may close the link meanwhile.
#include <cstddef>
#include <cstdint>

#include "client/net/INetSink.h"

class FrameReceiver {
 public:
  static constexpr size_t kBufferSize = 20600;
  static constexpr size_t kHeaderSize = 5;
  static constexpr size_t kMaxFrame = 2051;  // a length field of 2052 or more is an error

  enum Result {
    FRAMES_OK,        // every whole frame was dispatched; a partial one waits
    FRAME_TOO_LARGE,  // length field above kMaxFrame
    FRAME_TOO_SMALL,  // length field below the 5-byte header: no id to dispatch
    FRAME_REJECTED,   // the sink returned false
    FRAMES_STOPPED,   // the receiver was reset from inside the sink
  };

  uint8_t* FreeSpace() { return buffer_ + count_; }
  size_t FreeSize() const { return kBufferSize - count_; }
  size_t Count() const { return count_; }

  // Adds received bytes already written at FreeSpace() and dispatches every
  // whole frame in order.
  Result Deliver(size_t received, INetSink& sink);

  // Discards anything held, including a partly received frame.
  void Reset();

  // The text of a receive error (UTF-8), for diagnostics.
  static const char* ErrorText(Result result);

 private:
  uint8_t buffer_[kBufferSize] = {};
  size_t count_ = 0;
  unsigned generation_ = 0;  // bumped by Reset, so Deliver notices a reset from the sink
};
