// The link against a real server socket on 127.0.0.1: connecting, the exact
// bytes of sent frames, frames arriving whole, split and joined, the lengths
// that close the link, and a server that stops reading.
#include "client/net/NetLink.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "client/net/LinkError.h"
#include "platform/Gbk.h"
#include "platform/MessageQueue.h"
#include "tests/net/RecordingSink.h"
#include "tests/shell/LoopbackServer.h"
#include "tests/shell/PumpUntil.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Joins a link, its message queue and a sink to a loopback server. Nothing arrives by itself: the
// tests pump the queue until a condition holds. The link is declared last, so it is destroyed
// first, while the queue and sink it uses still exist.
class NetLinkTest : public ::testing::Test {
 protected:
  NetLinkTest() : link(queue) { link.SetSink(&sink); }

  // Connect only starts the attempt; the outcome reaches the sink while the queue is pumped. The
  // wait covers both ends, the server's accept and the sink's notice. A failed ASSERT leaves only
  // this helper, not the calling test.
  void ConnectToServer() {
    ASSERT_TRUE(link.Connect("127.0.0.1", server.Port()));
    EXPECT_EQ(link.GetState(), LINK_CONNECTING);
    ASSERT_TRUE(PumpUntil(queue, [&] { return server.TryAccept() && !sink.connects.empty(); }));
    ASSERT_EQ(sink.connects[0].first, 0);
    EXPECT_EQ(sink.connects[0].second, GbkText("操作执行成功"));
    ASSERT_EQ(link.GetState(), LINK_CONNECTED);
  }

  // Waits until the server has received n bytes.
  bool ServerReceives(size_t n) {
    // The server reads inside the condition, so both sides make progress within one loop.
    return PumpUntil(queue, [&] {
      server.Poll();
      return server.Received().size() >= n;
    });
  }

  MessageQueue queue;
  RecordingSink sink;
  LoopbackServer server;
  NetLink link;
};

TEST_F(NetLinkTest, SendsFramesWithTheirLengthHeader) {
  ConnectToServer();
  // The message starts with its id. Its 11 bytes and the 4 header bytes the link puts in front
  // give the length 15, 0x0F.
  const uint8_t message[] = {0x82, 0x00, '4', '0', '0', '`', 'C', 'V', 'R', '`', '1'};
  ASSERT_TRUE(link.Send(message, sizeof message));
  ASSERT_TRUE(ServerReceives(15));
  EXPECT_EQ(server.Received(), (Bytes{0x00, 0x00, 0x00, 0x0F, 0x82, 0x00, 0x34, 0x30, 0x30, 0x60, 0x43, 0x56, 0x52,
                                      0x60, 0x31}));
}

TEST_F(NetLinkTest, SendLimits) {
  // 2046 bytes is the largest message: with the 4 header bytes the frame is 2050, or 0x0802 in the
  // header. One byte more is refused, and so is any send before the connection stands, both by
  // returning false.
  const Bytes big(2047, 7);
  EXPECT_FALSE(link.Send(big.data(), 2046));  // not connected yet
  ConnectToServer();
  EXPECT_FALSE(link.Send(big.data(), 2047));
  ASSERT_TRUE(link.Send(big.data(), 2046));
  ASSERT_TRUE(ServerReceives(2050));
  EXPECT_EQ(server.Received().size(), 2050u);
  EXPECT_EQ(Bytes(server.Received().begin(), server.Received().begin() + 4), (Bytes{0x00, 0x00, 0x08, 0x02}));
}

TEST_F(NetLinkTest, ReceivesJoinedAndSplitFrames) {
  ConnectToServer();
  Bytes two = LoopbackServer::Frame(130, {2, 'a'});
  const Bytes second = LoopbackServer::Frame(24, {1, 2, 3});
  LoopbackServer::Append(two, second);
  server.Write(two);
  ASSERT_TRUE(PumpUntil(queue, [&] { return sink.frames.size() == 2; }));
  EXPECT_EQ(sink.frames[0].id, 130);
  EXPECT_EQ(sink.frames[1].id, 24);
  EXPECT_EQ(sink.frames[1].body, (Bytes{1, 2, 3}));

  const Bytes split = LoopbackServer::Frame(108, {0, 'b', 'o', 'b'});
  // Three bytes stop short of the low length byte, so the link cannot yet know how long the frame
  // is.
  server.Write(Bytes(split.begin(), split.begin() + 3));
  // The first part alone dispatches nothing; once the link holds it, the rest completes the frame.
  ASSERT_TRUE(PumpUntil(queue, [&] { return link.ReceivedBytes() == 3; }));
  EXPECT_EQ(sink.frames.size(), 2u);
  server.Write(Bytes(split.begin() + 3, split.end()));
  ASSERT_TRUE(PumpUntil(queue, [&] { return sink.frames.size() == 3; }));
  EXPECT_EQ(sink.frames[2].id, 108);
  EXPECT_EQ(sink.frames[2].body, (Bytes{0, 'b', 'o', 'b'}));
  EXPECT_TRUE(sink.closes.empty());
}

TEST_F(NetLinkTest, BadLengthsCloseTheLinkWithNotice) {
  for (uint16_t length : {uint16_t(2052), uint16_t(3), uint16_t(0)}) {
    SCOPED_TRACE(length);
    // Each length closes its link, so every round has its own sink, queue, server and link; those
    // of the fixture stay unused.
    RecordingSink fresh;
    MessageQueue q;
    LoopbackServer s;
    NetLink l(q);
    l.SetSink(&fresh);
    ASSERT_TRUE(l.Connect("127.0.0.1", s.Port()));
    ASSERT_TRUE(PumpUntil(q, [&] { return s.TryAccept() && l.GetState() == LINK_CONNECTED; }));
    s.Write({0, 0, uint8_t(length >> 8), uint8_t(length), 9, 9, 9, 9});
    ASSERT_TRUE(PumpUntil(q, [&] { return !fresh.closes.empty(); }));
    // 0 marks a close made on this side, against 1 when the peer closes. No frame may have been
    // dispatched before it.
    EXPECT_EQ(fresh.closes, (std::vector<uint8_t>{0}));
    EXPECT_TRUE(fresh.frames.empty());
    EXPECT_EQ(l.GetState(), LINK_IDLE);
  }
}

TEST_F(NetLinkTest, RejectedFrameClosesTheLink) {
  ConnectToServer();
  sink.accept = false;
  server.Write(LoopbackServer::Frame(1, {}));
  ASSERT_TRUE(PumpUntil(queue, [&] { return !sink.closes.empty(); }));
  EXPECT_EQ(sink.closes[0], 0);
}

TEST_F(NetLinkTest, ServerCloseIsReportedAsClosedByPeer) {
  ConnectToServer();
  // The frame and the close can both be waiting by the time the link reads, so the data has to be
  // delivered before the close is reported.
  server.Write(LoopbackServer::Frame(130, {3}));
  server.CloseClient();
  ASSERT_TRUE(PumpUntil(queue, [&] { return !sink.closes.empty(); }));
  EXPECT_EQ(sink.frames.size(), 1u);  // data sent before the close is not lost
  EXPECT_EQ(sink.closes, (std::vector<uint8_t>{1}));
  EXPECT_EQ(link.GetState(), LINK_IDLE);
}

TEST_F(NetLinkTest, RefusedConnectIsReportedWithoutClose) {
  uint16_t port;
  {
    // Takes a free port and gives it up at the end of the block, which leaves a port number nobody
    // listens on.
    LoopbackServer gone;
    port = gone.Port();
  }
  ASSERT_TRUE(link.Connect("127.0.0.1", port));
  ASSERT_TRUE(PumpUntil(queue, [&] { return !sink.connects.empty(); }));
  // 10061 is the Winsock code for a refused connection, reported here although the sockets are
  // POSIX ones.
  EXPECT_EQ(sink.connects[0].first, 10061);
  EXPECT_EQ(sink.connects[0].second, GbkText("目标服务器繁忙或者没有启动！"));
  // A link that never stood is not closed either: the sink gets the connect result and nothing
  // more.
  EXPECT_TRUE(sink.closes.empty());
  EXPECT_EQ(link.GetState(), LINK_IDLE);
  EXPECT_FALSE(link.Send(reinterpret_cast<const uint8_t*>("x"), 1));
}

TEST_F(NetLinkTest, ConnectArgumentsAndStateChecks) {
  // A missing host or a zero port gives false, while a bad address and a second connect throw
  // LinkError.
  EXPECT_FALSE(link.Connect(nullptr, 4000));
  EXPECT_FALSE(link.Connect("127.0.0.1", 0));
  try {
    // -1 has all bits set, the INADDR_NONE value that inet_addr returns for text it cannot parse.
    link.ConnectAddress(-1, 4000);
    FAIL() << "no error";
  } catch (const LinkError& e) {
    EXPECT_STREQ(e.what(), "目标服务器地址格式不正确，请检查后再次尝试！");
  }
  ASSERT_TRUE(link.Connect("127.0.0.1", server.Port()));
  try {
    // The first attempt is still pending, and that is enough for a second one to throw.
    link.Connect("127.0.0.1", server.Port());
    FAIL() << "no error";
  } catch (const LinkError& e) {
    EXPECT_STREQ(e.what(), "连接 SOCKET 句柄已经存在");
  }
}

TEST_F(NetLinkTest, FramesThatCannotBeSentAtOnceWaitInOrder) {
  ConnectToServer();
  // The server reads nothing until the socket is full; every frame carries its
  // sequence number so that the stream can be checked whole afterwards.
  Bytes message(2000, 0);
  uint32_t sent = 0;
  // PendingBytes leaves zero once the socket takes no more and the link has to keep data itself.
  // The cap ends the loop if that never happens, and the assertion after it then fails.
  while (link.PendingBytes() == 0 && sent < 100000) {
    message[0] = 1;
    message[1] = uint8_t(sent >> 24);
    message[2] = uint8_t(sent >> 16);
    message[3] = uint8_t(sent >> 8);
    message[4] = uint8_t(sent);
    ASSERT_TRUE(link.Send(message.data(), uint16_t(message.size())));
    ++sent;
  }
  ASSERT_GT(link.PendingBytes(), 0u);
  // These are sent while older data is waiting, so they must queue behind it; writing them
  // straight to the socket could put them ahead of, or inside, an unfinished frame.
  for (int extra = 0; extra < 5; ++extra) {
    message[1] = uint8_t(sent >> 24);
    message[2] = uint8_t(sent >> 16);
    message[3] = uint8_t(sent >> 8);
    message[4] = uint8_t(sent);
    ASSERT_TRUE(link.Send(message.data(), uint16_t(message.size())));
    ++sent;
  }
  // Each frame is 2000 message bytes and 4 header bytes.
  ASSERT_TRUE(ServerReceives(size_t(sent) * 2004));
  const Bytes& got = server.Received();
  ASSERT_EQ(got.size(), size_t(sent) * 2004);
  for (uint32_t i = 0; i < sent; ++i) {
    const uint8_t* f = got.data() + size_t(i) * 2004;
    ASSERT_EQ(f[3], 2004 & 0xFF) << "frame " << i;
    // Byte 4 is message[0], so the sequence number lies in bytes 5 to 8, highest byte first. A
    // lost, repeated or swapped frame breaks the match with i.
    const uint32_t seq = uint32_t(f[5]) << 24 | uint32_t(f[6]) << 16 | uint32_t(f[7]) << 8 | f[8];
    ASSERT_EQ(seq, i);
  }
  EXPECT_EQ(link.PendingBytes(), 0u);
}

}  // namespace
