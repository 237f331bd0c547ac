/*
 * Drives AsyncSocket over real loopback connections and checks which notices reach a window, in
 * what order and with what error. A Listener supplies the peer, the socket's poller posts notices
 * to the message queue, and NoticeWindow records them as the queue dispatches them. Notices are
 * therefore seen only while the queue is pumped, by WaitFor or directly. The last two tests check
 * the error mapping and the name lookups, with no window.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "platform/AsyncSocket.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace {

constexpr uintptr_t kFailsafeTimer = 99;

// Collects the socket notices; a 10 s window timer ends a wait that would
// otherwise hang on a fault.
class NoticeWindow : public Window {
 public:
  using Window::Window;
  ~NoticeWindow() override { Destroy(); }
  struct Notice {
    uintptr_t socket;
    uint16_t event;
    uint16_t error;
  };
  std::vector<Notice> notices;
  // Is never reset, so after one timeout later waits end without waiting for their notice.
  bool timedOut = false;

  // Runs the loop until a notice of `event` arrives; returns it.
  Notice WaitFor(uint16_t event) {
    SetTimer(kFailsafeTimer, 10000);
    // Only notices dispatched after this point count. One recorded before the call is not found,
    // so a wait must begin before its notice is pumped.
    size_t from = notices.size();
    Notice found{0, 0, 0};
    Queue().RunUntil([&] {
      for (size_t i = from; i < notices.size(); ++i)
        if (notices[i].event == event) {
          found = notices[i];
          return true;
        }
      return timedOut;
    });
    KillTimer(kFailsafeTimer);
    return found;
  }
  int Count(uint16_t event) const {
    int n = 0;
    for (auto& x : notices) n += x.event == event;
    return n;
  }

 protected:
  intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
    // The message carries the socket handle in wParam, the event in the low word of lParam and the
    // error in the high word.
    if (m == WM_NETLINK_EVENT) notices.push_back({w, LowWord(l), HighWord(l)});
    if (m == WM_TIMER && w == kFailsafeTimer) timedOut = true;
    return DefaultProc(m, w, l);
  }
};

// A listening socket on 127.0.0.1 with an ephemeral port.
struct Listener {
  int fd = -1;
  uint16_t port = 0;
  // The zeroed sin_port lets the kernel choose a free port, which getsockname then reads back. The
  // backlog completes connections in the kernel, so a client can see FD_CONNECT before Accept is
  // called.
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
  int Accept() { return accept(fd, nullptr, nullptr); }
};

uint32_t Loopback() { return ParseIPv4("127.0.0.1"); }

class AsyncSocketTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.Create()); }
  // Declared before the window, which is built on it and must be destroyed first.
  MessageQueue queue;  // the system clock: real sockets, real time
  NoticeWindow window{queue};
};

TEST_F(AsyncSocketTest, ConnectReadWithReArmingAndOrderlyClose) {
  Listener server;
  AsyncSocket s;
  ASSERT_TRUE(s.Open());
  ASSERT_TRUE(s.Select(&window, WM_NETLINK_EVENT, FD_READ | FD_CONNECT | FD_CLOSE));
  int r = s.Connect(Loopback(), server.port);
  ASSERT_TRUE(r == 0 || s.LastError() == WSAEWOULDBLOCK) << s.LastError();
  auto connected = window.WaitFor(FD_CONNECT);
  ASSERT_FALSE(window.timedOut);
  EXPECT_EQ(connected.error, 0);
  EXPECT_EQ(connected.socket, s.Handle());
  int peer = server.Accept();
  ASSERT_GE(peer, 0);

  ASSERT_EQ(write(peer, "hello", 5), 5);
  window.WaitFor(FD_READ);
  // Not posted again until the program receives.
  queue.PumpOnce(20);
  EXPECT_EQ(window.Count(FD_READ), 1);
  char buf[16];
  // Taking 2 of the 5 bytes arms FD_READ again, though nothing new has arrived.
  EXPECT_EQ(s.Recv(buf, 2), 2);
  window.WaitFor(FD_READ);  // three bytes still waiting
  EXPECT_EQ(s.Recv(buf, sizeof buf), 3);
  EXPECT_EQ(std::string(buf, 3), "llo");
  EXPECT_EQ(s.Recv(buf, sizeof buf), -1);
  EXPECT_EQ(s.LastError(), WSAEWOULDBLOCK);

  // The close comes after the last byte sent before it has been read.
  ASSERT_EQ(write(peer, "end", 3), 3);
  close(peer);
  window.WaitFor(FD_READ);
  // The peer has already closed, but FD_CLOSE is held back while the three bytes are unread.
  EXPECT_EQ(window.Count(FD_CLOSE), 0);
  EXPECT_EQ(s.Recv(buf, sizeof buf), 3);
  auto closed = window.WaitFor(FD_CLOSE);
  ASSERT_FALSE(window.timedOut);
  EXPECT_EQ(closed.error, 0);
}

TEST_F(AsyncSocketTest, RefusedConnectArrivesAsFdConnectWithItsCode) {
  uint16_t port;
  {
    Listener gone;  // take a free port, then close it
    port = gone.port;
  }
  AsyncSocket s;
  ASSERT_TRUE(s.Open());
  s.Select(&window, WM_NETLINK_EVENT, FD_READ | FD_CONNECT | FD_CLOSE);
  // The refusal is not reported here: Connect says only that it would block, and the real code
  // comes in the notice.
  EXPECT_EQ(s.Connect(Loopback(), port), -1);
  EXPECT_EQ(s.LastError(), WSAEWOULDBLOCK);
  auto n = window.WaitFor(FD_CONNECT);
  ASSERT_FALSE(window.timedOut);
  EXPECT_EQ(n.error, WSAECONNREFUSED);
}

TEST_F(AsyncSocketTest, SendThatWouldBlockGetsFdWriteWhenThereIsRoomAgain) {
  Listener server;
  AsyncSocket s;
  ASSERT_TRUE(s.Open());
  s.Select(&window, WM_NETLINK_EVENT, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE);
  s.Connect(Loopback(), server.port);
  window.WaitFor(FD_CONNECT);
  window.WaitFor(FD_WRITE);  // the first one comes with the connection
  int peer = server.Accept();
  // The peer does not read, so 64 KiB blocks fill the buffers on both sides until Send fails.
  // Partial sends count too, since total adds what each call returned.
  std::vector<char> block(65536, 'z');
  int sent;
  long total = 0;
  while ((sent = s.Send(block.data(), int(block.size()))) > 0) total += sent;
  EXPECT_EQ(s.LastError(), WSAEWOULDBLOCK);
  int writes = window.Count(FD_WRITE);
  // Drain everything on the peer side; the socket becomes writable again.
  std::vector<char> sink(1 << 20);
  long drained = 0;
  // Reading stops at exactly the bytes sent; the peer socket blocks, so one read more would hang.
  while (drained < total) {
    ssize_t n = read(peer, sink.data(), sink.size());
    ASSERT_GT(n, 0);
    drained += n;
  }
  window.WaitFor(FD_WRITE);
  ASSERT_FALSE(window.timedOut);
  EXPECT_EQ(window.Count(FD_WRITE), writes + 1);
  close(peer);
}

TEST_F(AsyncSocketTest, ResetArrivesAsFdCloseWithConnReset) {
  Listener server;
  AsyncSocket s;
  ASSERT_TRUE(s.Open());
  s.Select(&window, WM_NETLINK_EVENT, FD_READ | FD_CONNECT | FD_CLOSE);
  s.Connect(Loopback(), server.port);
  window.WaitFor(FD_CONNECT);
  int peer = server.Accept();
  linger hard{1, 0};  // close with RST
  setsockopt(peer, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
  close(peer);
  auto n = window.WaitFor(FD_CLOSE);
  ASSERT_FALSE(window.timedOut);
  EXPECT_EQ(n.error, WSAECONNRESET);
}

TEST_F(AsyncSocketTest, CloseDropsNoticesStillQueued) {
  Listener server;
  AsyncSocket s;
  ASSERT_TRUE(s.Open());
  s.Select(&window, WM_NETLINK_EVENT, FD_READ | FD_CONNECT | FD_CLOSE);
  s.Connect(Loopback(), server.port);
  window.WaitFor(FD_CONNECT);
  int peer = server.Accept();
  ASSERT_EQ(write(peer, "x", 1), 1);
  close(peer);
  // Wait until the poller has queued the FD_READ (without dispatching it),
  // then close: the notice must not reach the window.
  uintptr_t handle = s.Handle();
  // The queue is not pumped here, so the failsafe timer cannot end the wait; the loop count bounds
  // it instead.
  for (int i = 0; i < 10000000 && queue.PostedCount() == 0; ++i) std::this_thread::yield();
  ASSERT_GT(queue.PostedCount(), 0u);
  s.Close();
  EXPECT_EQ(queue.PostedCount(), 0u);
  queue.PumpPending();
  for (auto& n : window.notices) {
    if (n.socket == handle) {
      EXPECT_EQ(n.event, FD_CONNECT);
    }
  }
  EXPECT_FALSE(s.IsOpen());
}

// Two pairs share a code: both unreachable errors give 10065, and would-block and in-progress both
// give 10035. Zero stays zero.
TEST(SocketErrors, ErrnoMapsToWinsockCodes) {
  struct Case {
    int err;
    int code;
  } cases[] = {{ECONNREFUSED, 10061}, {ETIMEDOUT, 10060}, {EHOSTUNREACH, 10065}, {ENETUNREACH, 10065},
               {EADDRNOTAVAIL, 10049}, {EWOULDBLOCK, 10035}, {EINPROGRESS, 10035}, {ECONNRESET, 10054},
               {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(WinsockErrorFromErrno(c.err), c.code);
  }
}

TEST(SocketNames, ParseAndResolve) {
  EXPECT_EQ(ParseIPv4("127.0.0.1"), htonl(INADDR_LOOPBACK));
  EXPECT_EQ(ParseIPv4("300.1.1.1"), INADDR_NONE_VALUE);
  EXPECT_EQ(ParseIPv4("server"), INADDR_NONE_VALUE);
  EXPECT_EQ(ParseIPv4(nullptr), INADDR_NONE_VALUE);
  uint32_t addr = 0;
  EXPECT_TRUE(ResolveIPv4("localhost", &addr));
  EXPECT_EQ(addr & 0xFF, 127u);
  EXPECT_FALSE(ResolveIPv4("", &addr));
}

}  // namespace
