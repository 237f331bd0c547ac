// Cutting the byte stream into frames: whole, split, joined, and the lengths
// that are refused.
#include "client/net/FrameReceiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "tests/net/RecordingSink.h"
#include "tests/shell/LoopbackServer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a frame by hand: two zero bytes, the length in big-endian order, then the id. The length
// counts the whole frame with its 5 header bytes, so a body of 3 gives 8.
Bytes Frame(uint8_t id, const Bytes& body) {
  const size_t length = body.size() + 5;
  Bytes f = {0, 0, uint8_t(length >> 8), uint8_t(length), id};
  LoopbackServer::Append(f, body);
  return f;
}

Bytes Concat(const Bytes& a, const Bytes& b) {
  Bytes out = a;
  LoopbackServer::Append(out, b);
  return out;
}

// Plays one socket read: the bytes go into the receiver's free space, and Deliver is told how many
// arrived. Input that does not fit is reported as a test failure before the copy could run past
// the buffer.
FrameReceiver::Result Feed(FrameReceiver& rx, RecordingSink& sink, const Bytes& bytes) {
  if (bytes.size() > rx.FreeSize()) {
    ADD_FAILURE() << "more bytes than the buffer holds";
    return FrameReceiver::FRAMES_STOPPED;
  }
  std::memcpy(rx.FreeSpace(), bytes.data(), bytes.size());
  return rx.Deliver(bytes.size(), sink);
}

// One way of cutting a stream into reads, with the frames that must come out of it.
struct Chunked {
  const char* name;
  std::vector<Bytes> reads;
  std::vector<int> ids;  // frames dispatched, in order
  size_t left;           // bytes still held afterwards
};

class FrameReceiverChunks : public ::testing::TestWithParam<Chunked> {};

TEST_P(FrameReceiverChunks, DispatchesWholeFramesInOrder) {
  const Chunked& c = GetParam();
  auto rx = std::make_unique<FrameReceiver>();
  RecordingSink sink;
  // Every read must return FRAMES_OK, also one that ends in the middle of a frame: an unfinished
  // frame is kept, not treated as an error.
  for (const Bytes& read : c.reads) EXPECT_EQ(Feed(*rx, sink, read), FrameReceiver::FRAMES_OK);
  std::vector<int> ids;
  for (const auto& f : sink.frames) ids.push_back(f.id);
  EXPECT_EQ(ids, c.ids);
  EXPECT_EQ(rx->Count(), c.left);
}

const Bytes kA = Frame(130, {0, 'a', 'b'});
const Bytes kB = Frame(24, {1, 2, 3, 4});
const Bytes kEmpty = Frame(7, {});

// kA is 8 bytes long and kB 9. A cut at 3 falls inside the header, a cut at 7 after two body
// bytes, and the half frame leaves 6 bytes held. In high_length_bytes_ignored the leading 0x01
// must not count: the length is 6, which leaves a body of one byte. The case names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameReceiverChunks,
    ::testing::Values(
        Chunked{"one_frame", {kA}, {130}, 0},
        Chunked{"two_frames_in_one_read", {Concat(kA, kB)}, {130, 24}, 0},
        Chunked{"split_inside_header", {Bytes(kA.begin(), kA.begin() + 3), Bytes(kA.begin() + 3, kA.end())}, {130}, 0},
        Chunked{"split_inside_body", {Bytes(kB.begin(), kB.begin() + 7), Bytes(kB.begin() + 7, kB.end())}, {24}, 0},
        Chunked{"frame_and_a_half", {Concat(kA, Bytes(kB.begin(), kB.begin() + 6))}, {130}, 6},
        Chunked{"header_only_frame_has_empty_body", {kEmpty}, {7}, 0},
        Chunked{"byte_by_byte",
                {{0}, {0}, {0}, {5}, {9}},
                {9},
                0},
        Chunked{"high_length_bytes_ignored", {{0x01, 0x00, 0x00, 0x06, 42, 0xEE}}, {42}, 0},
        Chunked{"ids_0_254_255_delivered", {Concat(Concat(Frame(0, {}), Frame(254, {})), Frame(255, {}))}, {0, 254, 255}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameReceiver, BodyReachesSinkIntact) {
  auto rx = std::make_unique<FrameReceiver>();
  RecordingSink sink;
  Feed(*rx, sink, Concat(kB, kEmpty));
  ASSERT_EQ(sink.frames.size(), 2u);
  EXPECT_EQ(sink.frames[0].body, (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(sink.frames[1].body.empty());
}

// A value of the length field and the result it must give; lengths that are accepted are listed as
// well.
struct Refused {
  const char* name;
  uint16_t length;
  FrameReceiver::Result result;
};

class FrameReceiverLengths : public ::testing::TestWithParam<Refused> {};

TEST_P(FrameReceiverLengths, LengthFieldDecides) {
  const Refused& c = GetParam();
  auto rx = std::make_unique<FrameReceiver>();
  RecordingSink sink;
  // A refused length is refused from its header alone.
  Bytes frame(c.result == FrameReceiver::FRAMES_OK ? c.length : 5, 0);
  // Big-endian: 2052 is stored as 0x08, 0x04.
  frame[2] = uint8_t(c.length >> 8);
  frame[3] = uint8_t(c.length);
  frame[4] = 77;
  EXPECT_EQ(Feed(*rx, sink, frame), c.result);
  EXPECT_EQ(sink.frames.size(), c.result == FrameReceiver::FRAMES_OK ? 1u : 0u);
  if (c.result == FrameReceiver::FRAMES_OK) {
    // The length includes the header, so a frame of 5 has an empty body and one of 2051 a body of
    // 2046.
    EXPECT_EQ(sink.frames[0].body.size(), size_t(c.length - 5));
  }
}

// Both limits are tried from each side: 5 and 4 at the bottom, 2051 and 2052 at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameReceiverLengths,
    ::testing::Values(Refused{"len_2051_largest", 2051, FrameReceiver::FRAMES_OK},
                      Refused{"len_2052_too_large", 2052, FrameReceiver::FRAME_TOO_LARGE},
                      Refused{"len_65535_too_large", 65535, FrameReceiver::FRAME_TOO_LARGE},
                      Refused{"len_5_smallest", 5, FrameReceiver::FRAMES_OK},
                      Refused{"len_4_too_small", 4, FrameReceiver::FRAME_TOO_SMALL},
                      Refused{"len_3_too_small", 3, FrameReceiver::FRAME_TOO_SMALL},
                      Refused{"len_0_too_small", 0, FrameReceiver::FRAME_TOO_SMALL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameReceiver, RejectedFrameStopsTheRest) {
  auto rx = std::make_unique<FrameReceiver>();
  RecordingSink sink;
  // The sink still records the frame it turns down, hence one entry; kB behind it must not be
  // dispatched.
  sink.accept = false;
  EXPECT_EQ(Feed(*rx, sink, Concat(kA, kB)), FrameReceiver::FRAME_REJECTED);
  EXPECT_EQ(sink.frames.size(), 1u);
}

TEST(FrameReceiver, ResetFromInsideTheSinkStopsDispatch) {
  auto rx = std::make_unique<FrameReceiver>();
  RecordingSink sink;
  // The sink empties the receiver while Deliver is still looping over it. Deliver must notice this
  // after the callback and stop, neither reading kB from the dropped data nor changing the count,
  // which stays 0.
  sink.onPacket = [&] { rx->Reset(); };
  EXPECT_EQ(Feed(*rx, sink, Concat(kA, kB)), FrameReceiver::FRAMES_STOPPED);
  EXPECT_EQ(sink.frames.size(), 1u);
  EXPECT_EQ(rx->Count(), 0u);
}

TEST(FrameReceiver, FullBufferOfSmallFramesIsDrained) {
  auto rx = std::make_unique<FrameReceiver>();
  RecordingSink sink;
  // Filled with 5-byte frames until another would no longer fit, the most frames one read can
  // bring.
  Bytes many;
  while (many.size() + kEmpty.size() <= FrameReceiver::kBufferSize) many = Concat(many, kEmpty);
  EXPECT_EQ(Feed(*rx, sink, many), FrameReceiver::FRAMES_OK);
  EXPECT_EQ(sink.frames.size(), many.size() / kEmpty.size());
  // With all frames consumed, the whole buffer must be free for the next read.
  EXPECT_EQ(rx->FreeSize(), FrameReceiver::kBufferSize);
}

}  // namespace
