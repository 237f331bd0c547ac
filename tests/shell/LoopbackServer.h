#pragma once
// A game server stand-in for the end-to-end tests: one listening TCP socket on
// 127.0.0.1 and the one client connection it accepts. Every call is
// non-blocking so that a test can pump the client's loop in between.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    ::fcntl(listener_, F_SETFL, O_NONBLOCK);
  }
  ~LoopbackServer() {
    CloseClient();
    if (listener_ >= 0) ::close(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  uint16_t Port() const { return port_; }

  // True once a client is connected.
  bool TryAccept() {
    if (client_ >= 0) return true;
    client_ = ::accept(listener_, nullptr, nullptr);
    if (client_ >= 0) ::fcntl(client_, F_SETFL, O_NONBLOCK);
    return client_ >= 0;
  }

  // Reads whatever has arrived into Received(); true when the client closed.
  bool Poll() {
    if (client_ < 0) return false;
    uint8_t buf[4096];
    for (;;) {
      const ssize_t n = ::recv(client_, buf, sizeof buf, 0);
      if (n > 0) {
        received_.insert(received_.end(), buf, buf + n);
        continue;
      }
      if (n == 0) return true;
      return errno != EAGAIN && errno != EWOULDBLOCK;
    }
  }
  const std::vector<uint8_t>& Received() const { return received_; }

  void Write(const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(client_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
  }

  // Closes with SO_LINGER 0: the client sees a reset, not an orderly close.
  void ResetClient() {
    if (client_ < 0) return;
    linger off{1, 0};
    ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    CloseClient();
  }

  // Sends every write at once, so single bytes leave as single segments.
  void NoDelay() {
    int on = 1;
    if (client_ >= 0) ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }

  void CloseClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
  }

  // Byte by byte: GCC 12 at -O2 misreads a range insert into a small vector
  // as an overflow.
  static void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& more) {
    to.reserve(to.size() + more.size());
    for (uint8_t b : more) to.push_back(b);
  }

  // One frame: 4-byte big-endian length, the id, the body.
  static std::vector<uint8_t> Frame(uint8_t id, const std::vector<uint8_t>& body) {
    const size_t length = body.size() + 5;
    std::vector<uint8_t> f = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length), id};
    Append(f, body);
    return f;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
  std::vector<uint8_t> received_;
};
