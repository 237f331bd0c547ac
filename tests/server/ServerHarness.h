#pragma once
// A cuevora-server started inside the test on 127.0.0.1 (ephemeral ports,
// its own io thread, a manual clock), and peers that speak to it over real
// sockets the way a client does. Waits are for bytes on a socket, bounded;
// time-outs of the server are reached by advancing the clock.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/GameMessages.h"
#include "client/net/RoomMessages.h"
#include "client/net/TableSnapshot.h"
#include "platform/ByteWriter.h"
#include "platform/ManualClock.h"
#include "server/GameServer.h"

struct Received {
  uint8_t id = 0;
  std::vector<uint8_t> body;

  std::string Text(size_t from = 0) const {
    return from < body.size() ? std::string(body.begin() + long(from), body.end()) : std::string();
  }
  bool IsRoom(uint8_t roomId, uint8_t sub) const { return id == roomId && !body.empty() && body[0] == sub; }
  TableSnapshot Snapshot() const {
    TableSnapshot s;
    DecodeTableSnapshot(body.data(), body.size(), s);
    return s;
  }
};

class TestServer {
 public:
  // realTime: the server runs on the system clock (for programs that pace
  // themselves in real time); otherwise on the manual clock. simulate: what
  // the physics threads run per shot (empty: SimulateShot).
  explicit TestServer(ServerConfig config = {}, bool realTime = false, PhysicsWorker::Simulate simulate = {})
      : log_([this](const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  }) {
    config.bindAddress = "127.0.0.1";
    config.port = 0;
    // Niced rather than idle physics: the tests share the cores with other
    // busy tests, against which idle threads could wait for seconds.
    config.physicsIdle = false;
    server_ = std::make_unique<GameServer>(io_, config, realTime ? static_cast<::Clock&>(system_) : clock_, log_,
                                           std::move(simulate));
    std::string error;
    started_ = server_->Start(error);
    thread_ = std::thread([this] { io_.run(); });
  }
  ~TestServer() {
    OnServer([this] { server_->Stop(); });
    thread_.join();
    server_.reset();
  }

  bool Started() const { return started_; }
  uint16_t Port(int table = 0) const { return server_->PortOf(table); }
  ManualClock& Clock() { return clock_; }

  // Runs f on the server's thread and waits for it: the way to read a table.
  template <typename F>
  auto OnServer(F f) -> decltype(f()) {
    using R = decltype(f());
    auto done = std::make_shared<std::promise<R>>();
    auto result = done->get_future();
    asio::post(io_, [done, f = std::move(f)]() mutable {
      if constexpr (std::is_void_v<R>) {
        f();
        done->set_value();
      } else {
        done->set_value(f());
      }
    });
    return result.get();
  }
  TableCounters Counters(int table = 0) {
    return OnServer([this, table] { return server_->TableAt(table).Counters(); });
  }
  uint8_t Phase(int table = 0) {
    return OnServer([this, table] { return server_->TableAt(table).Phase(); });
  }
  bool Simulating(int table = 0) {
    return OnServer([this, table] { return server_->TableAt(table).Simulating(); });
  }
  // Waits (bounded) until the table's shot in play has its server result,
  // which a physics thread delivers in its own time.
  bool WaitSimulated(int table = 0) {
    for (int i = 0; i < 200000; ++i) {
      if (!Simulating(table)) return true;
      std::this_thread::yield();
    }
    return false;
  }
  size_t Connections(int table = 0) {
    return OnServer([this, table] { return server_->TableAt(table).ConnectionCount(); });
  }
  bool SeatTaken(int seat, int table = 0) {
    return OnServer([this, table, seat] { return server_->TableAt(table).SeatTaken(seat); });
  }
  // Moves time and waits until the server has polled its tables.
  void Advance(uint32_t ms) {
    clock_.Advance(ms);
    OnServer([] { return 0; });  // the poll was posted before this
  }
  bool Logged(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const std::string& l : lines_)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const std::string& l : lines_) all += l + "\n";
    return all;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  ManualClock clock_;
  SystemClock system_;
  ServerLog log_;
  asio::io_context io_;
  std::unique_ptr<GameServer> server_;
  std::thread thread_;
  bool started_ = false;
};

// One client connection with blocking reads bounded by a time limit.
class Peer {
 public:
  // from: the local loopback address to connect from (127.0.0.1 by default),
  // so that a test can stand for a player on another machine.
  explicit Peer(uint16_t port, const char* from = nullptr) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (from) {
      sockaddr_in local{};
      local.sin_family = AF_INET;
      ::inet_pton(AF_INET, from, &local.sin_addr);
      ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local);
    }
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  }
  ~Peer() {
    if (fd_ >= 0) ::close(fd_);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  bool Connected() const { return connected_; }
  void Close() {
    ::close(fd_);
    fd_ = -1;
  }

  void SendRaw(const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += size_t(n);
    }
  }
  void Send(uint8_t id, const std::vector<uint8_t>& body = {}) {
    std::vector<uint8_t> frame;
    ByteWriter w(frame);
    w.U32Be(uint32_t(5 + body.size()));
    w.U8(id);
    w.Bytes(body.data(), body.size());
    SendRaw(frame);
  }
  void SendPayload(const std::vector<uint8_t>& payload) {
    Send(payload[0], std::vector<uint8_t>(payload.begin() + 1, payload.end()));
  }
  void Greet() { SendPayload(BuildGreeting()); }
  void Ready(const std::string& name) { SendPayload(BuildReady(name)); }

  // The next frame, or nothing when none arrives in time or the server closed.
  std::optional<Received> Next(int timeoutMs = 5000) {
    uint8_t header[5];
    if (!ReadExact(header, 5, timeoutMs)) return std::nullopt;
    const size_t length = (size_t(header[2]) << 8) | header[3];
    Received r;
    r.id = header[4];
    r.body.resize(length >= 5 ? length - 5 : 0);
    if (!r.body.empty() && !ReadExact(r.body.data(), r.body.size(), timeoutMs)) return std::nullopt;
    log_.push_back(r);
    return r;
  }
  // Reads until a frame satisfies pred; the frames passed over stay in Seen().
  template <typename Pred>
  std::optional<Received> Until(Pred pred, int timeoutMs = 5000) {
    while (auto r = Next(timeoutMs))
      if (pred(*r)) return r;
    return std::nullopt;
  }
  std::optional<Received> UntilId(uint8_t id) {
    return Until([id](const Received& r) { return r.id == id; });
  }
  std::optional<Received> UntilSnapshot(uint8_t phase) {
    return Until([phase](const Received& r) { return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase == phase; });
  }
  // True when the server closes the connection within the time limit
  // (frames still arriving before the close are read and kept).
  bool Closed(int timeoutMs = 5000) {
    while (true) {
      uint8_t byte;
      const int got = ReadSome(&byte, 1, timeoutMs);
      if (got == 0) return true;
      if (got < 0) return false;
      partial_.push_back(byte);
    }
  }
  std::vector<Received>& Seen() { return log_; }
  void ClearSeen() { log_.clear(); }

 private:
  // 1: read, 0: closed by the peer, -1: nothing in time.
  int ReadSome(uint8_t* out, size_t n, int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return -1;
    const ssize_t got = ::recv(fd_, out, n, 0);
    if (got <= 0) return 0;
    return int(got);
  }
  bool ReadExact(uint8_t* out, size_t n, int timeoutMs) {
    size_t done = 0;
    while (done < n && !partial_.empty()) {
      out[done++] = partial_.front();
      partial_.erase(partial_.begin());
    }
    while (done < n) {
      const int got = ReadSome(out + done, n - done, timeoutMs);
      if (got <= 0) return false;
      done += size_t(got);
    }
    return true;
  }

  int fd_ = -1;
  bool connected_ = false;
  std::vector<uint8_t> partial_;
  std::vector<Received> log_;
};
