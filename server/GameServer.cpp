#include "server/GameServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <deque>

#include "client/net/FrameReceiver.h"
#include "client/net/INetSink.h"

struct GameServer::Connection {
  Connection(asio::io_context& io, ConnId id, int table) : id(id), table(table), socket(io) {}

  ConnId id;
  int table;
  asio::ip::tcp::socket socket;
  FrameReceiver receiver;
  std::deque<SharedFrame> queue;   // frames waiting, the first ones possibly in flight
  size_t queuedBytes = 0;
  size_t inFlight = 0;             // frames of the queue handed to the current write
  bool attached = true;            // the table still counts this connection
  bool closing = false;            // no more reading; close once the queue is empty
  bool lingering = false;          // closing, but wait for the peer until lingerUntil
  uint32_t lingerUntil = 0;
  bool finished = false;
};

// Hands the receiver's frames to the connection's table.
class GameServer::Sink final : public INetSink {
 public:
  Sink(Table& table, Connection& c) : table_(table), c_(c) {}
  void OnConnect(int, const char*) override {}
  void OnClose(uint8_t) override {}
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override {
    // The client never sends more than 2050 bytes; a frame of 2051 is refused
    // here, anything longer by the receiver.
    if (length > wire::kMaxBody) return false;
    table_.OnFrame(c_.id, uint8_t(id), body, length);
    return true;
  }

 private:
  Table& table_;
  Connection& c_;
};

GameServer::GameServer(asio::io_context& io, const ServerConfig& config, Clock& clock, ServerLog& log,
                       PhysicsWorker::Simulate simulate, IPlayerStatistics* statistics)
    : io_(io), config_(config), clock_(clock), log_(log),
      statistics_(statistics ? *statistics : memoryStatistics_), pollTimer_(io),
      physics_(config.physicsThreads, std::move(simulate), kPhysicsNiceness) {
  for (int i = 0; i < config_.tables; ++i) {
    TableSetup setup;
    setup.index = i;
    setup.timeoutLimit = config_.timeoutLimit;
    setup.maxPerAddress = size_t(config_.maxPerAddress);
    if (size_t(i) < config_.plan.size()) setup.plan = config_.plan[size_t(i)];
    tables_.push_back(std::make_unique<Table>(setup, *this, *this, statistics_, clock_, log_));
  }
}

GameServer::~GameServer() {
  physics_.Stop();
  *alive_ = false;
  if (advanceListener_) clock_.RemoveAdvanceListener(advanceListener_);
}

bool GameServer::Start(std::string& error) {
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(config_.bindAddress, ec);
  if (ec) {
    error = "cannot listen on '" + config_.bindAddress + "': not an IP address";
    return false;
  }
  for (int i = 0; i < config_.tables; ++i) {
    const uint16_t port = config_.port ? uint16_t(config_.port + i) : 0;
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(io_);
    const asio::ip::tcp::endpoint endpoint(address, port);
    acceptor->open(endpoint.protocol(), ec);
    if (!ec) acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor->bind(endpoint, ec);
    if (!ec) acceptor->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      error = "table " + std::to_string(i) + ": cannot listen on port " + std::to_string(port) + ": " + ec.message();
      return false;
    }
    ports_.push_back(acceptor->local_endpoint().port());
    acceptors_.push_back(std::move(acceptor));
  }
  for (int i = 0; i < config_.tables; ++i) Accept(i);
  if (clock_.IsManual()) {
    // Tests move time by hand: poll after every jump instead of waiting.
    std::weak_ptr<bool> alive = alive_;
    advanceListener_ = clock_.AddAdvanceListener([this, alive] {
      asio::post(io_, [this, alive] {
        if (auto a = alive.lock(); a && *a && !stopped_) PollAll();
      });
    });
  }
  ArmPoll();
  log_.Write("listening on %s %s for %d tables; %d physics threads", config_.bindAddress.c_str(),
             DescribePorts(ports_).c_str(), config_.tables, physics_.ThreadCount());
  return true;
}

std::string GameServer::DescribePorts(std::vector<uint16_t> ports) {
  if (ports.empty()) return "no ports";
  if (ports.size() == 1) return "port " + std::to_string(ports[0]);
  bool consecutive = true;
  for (size_t i = 1; i < ports.size(); ++i) consecutive = consecutive && ports[i] == ports[i - 1] + 1;
  std::sort(ports.begin(), ports.end());
  const std::string range = std::to_string(ports.front()) + ".." + std::to_string(ports.back());
  return consecutive ? "ports " + range : "ports " + range + " (not consecutive)";
}

void GameServer::Stop() {
  if (stopped_) return;
  stopped_ = true;
  pollTimer_.cancel();
  physics_.Stop();
  uint64_t shots = 0, steps = 0, micros = 0, longest = 0;
  for (auto& t : tables_) {
    const TableCounters& c = t->Counters();
    shots += c.shotsSimulated;
    steps += c.simulationSteps;
    micros += c.simulationMicros;
    longest = std::max(longest, c.longestSimulationMicros);
  }
  log_.Write("stopping: %llu shots re-simulated (%llu steps) in %.1f s, the longest %.1f ms",
             (unsigned long long)shots, (unsigned long long)steps, double(micros) * 1e-6, double(longest) * 1e-3);
  for (auto& a : acceptors_) {
    asio::error_code ignored;
    a->close(ignored);
  }
  auto all = connections_;
  for (auto& [id, c] : all) Finish(c, false, nullptr);
}

void GameServer::Accept(int table) {
  acceptors_[size_t(table)]->async_accept([this, table](asio::error_code ec, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      // Out of descriptors or a connection reset before it was taken: keep
      // listening; the next attempt may succeed.
      if (ec != asio::error::operation_aborted) {
        log_.Write("table %d: accept failed: %s", table, ec.message().c_str());
        auto retry = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
        retry->async_wait([this, table, retry](asio::error_code) {
          if (!stopped_) Accept(table);
        });
      }
      return;
    }
    const ConnId id = nextConn_++;
    auto c = std::make_shared<Connection>(io_, id, table);
    c->socket = std::move(socket);
    asio::error_code ignored;
    c->socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    c->socket.set_option(asio::socket_base::keep_alive(true), ignored);
    // Dead peers are found by the kernel: idle 60 s, then 6 probes 10 s apart.
    const int fd = c->socket.native_handle();
    const int idle = 60, interval = 10, count = 6;
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count);
    connections_[id] = c;
    const asio::ip::tcp::endpoint peer = c->socket.remote_endpoint(ignored);
    if (!tables_[size_t(table)]->OnConnect(id, ignored ? std::string() : peer.address().to_string())) {
      // Refused: the table has sent the reason and asked to close after a
      // linger; reading on notices the peer leave first.
      c->attached = false;
    }
    Read(c);
    Accept(table);
  });
}

void GameServer::Read(const std::shared_ptr<Connection>& c) {
  c->socket.async_read_some(
      asio::buffer(c->receiver.FreeSpace(), c->receiver.FreeSize()),
      [this, c](asio::error_code ec, size_t n) {
        if (c->finished) return;
        if (ec) return Finish(c, true, nullptr);
        if (c->closing) return Read(c);  // lingering: wait for the peer to close, ignore what it sends
        Sink sink(*tables_[size_t(c->table)], *c);
        const FrameReceiver::Result result = c->receiver.Deliver(n, sink);
        if (c->finished) return;
        if (result == FrameReceiver::FRAME_TOO_LARGE || result == FrameReceiver::FRAME_TOO_SMALL ||
            result == FrameReceiver::FRAME_REJECTED) {
          tables_[size_t(c->table)]->OnBrokenStream(
              c->id, result == FrameReceiver::FRAME_TOO_SMALL ? "frame length below 5" : "frame longer than 2050 bytes");
          return Finish(c, true, nullptr);  // in case the table had let it go already
        }
        Read(c);
      });
}

void GameServer::Send(ConnId conn, const SharedFrame& frame) {
  auto it = connections_.find(conn);
  if (it == connections_.end()) return;
  const std::shared_ptr<Connection>& c = it->second;
  if (c->finished || (c->closing && c->queue.empty() && c->inFlight == 0 && !c->lingering)) return;
  if (c->queuedBytes + frame->size() > kMaxQueuedBytes) {
    // The table is in the middle of its work: detach the reader afterwards.
    if (!c->closing) {
      c->closing = true;
      log_.Write("table %d conn %u: closed: reads too slowly (%zu bytes waiting)", c->table, c->id, c->queuedBytes);
      asio::post(io_, [this, c] { Finish(c, true, nullptr); });
    }
    return;
  }
  c->queue.push_back(frame);
  c->queuedBytes += frame->size();
  if (c->inFlight == 0) Write(c);
}

void GameServer::Write(const std::shared_ptr<Connection>& c) {
  std::vector<asio::const_buffer> buffers;
  for (const SharedFrame& f : c->queue) {
    if (buffers.size() == 64) break;
    buffers.emplace_back(asio::buffer(*f));
  }
  c->inFlight = buffers.size();
  asio::async_write(c->socket, buffers, [this, c](asio::error_code ec, size_t) {
    if (c->finished) return;
    for (size_t i = 0; i < c->inFlight; ++i) {
      c->queuedBytes -= c->queue.front()->size();
      c->queue.pop_front();
    }
    c->inFlight = 0;
    if (ec) return Finish(c, true, nullptr);
    if (!c->queue.empty()) return Write(c);
    if (c->closing && !c->lingering) Finish(c, false, nullptr);
  });
}

void GameServer::Close(ConnId conn, uint32_t lingerMs) {
  auto it = connections_.find(conn);
  if (it == connections_.end()) return;
  std::shared_ptr<Connection> c = it->second;
  c->attached = false;  // the table has already let it go
  if (c->closing) return;
  c->closing = true;
  c->receiver.Reset();  // frames still buffered are not handed on
  if (lingerMs) {
    c->lingering = true;
    c->lingerUntil = clock_.TickCount() + lingerMs;
    return;
  }
  if (c->inFlight == 0 && c->queue.empty()) {
    // Not from inside the table's own call: finish on the next turn.
    asio::post(io_, [this, c] { Finish(c, false, nullptr); });
  }
}

void GameServer::Finish(const std::shared_ptr<Connection>& c, bool tellTable, const char* why) {
  if (c->finished) return;
  c->finished = true;
  if (why) log_.Write("table %d conn %u: %s", c->table, c->id, why);
  asio::error_code ignored;
  c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  c->socket.close(ignored);
  connections_.erase(c->id);
  if (tellTable && c->attached) {
    c->attached = false;
    tables_[size_t(c->table)]->OnDisconnect(c->id);
  }
}

void GameServer::Run(const ShotJob& job, Done done) {
  std::weak_ptr<bool> alive = alive_;
  physics_.Submit(job, [this, alive, done = std::move(done)](ShotSimulation&& result) mutable {
    asio::post(io_, [this, alive, done = std::move(done), result = std::move(result)] {
      if (auto a = alive.lock(); a && *a && !stopped_) done(result);
    });
  });
}

void GameServer::ArmPoll() {
  if (stopped_) return;
  pollTimer_.expires_after(std::chrono::milliseconds(kPollMs));
  pollTimer_.async_wait([this](asio::error_code ec) {
    if (ec || stopped_) return;
    PollAll();
    ArmPoll();
  });
}

void GameServer::PollAll() {
  for (auto& t : tables_) t->Poll();
  const uint32_t now = clock_.TickCount();
  std::vector<std::shared_ptr<Connection>> expired;
  for (auto& [id, c] : connections_)
    if (c->lingering && TickReached(now, c->lingerUntil)) expired.push_back(c);
  for (auto& c : expired) Finish(c, false, nullptr);
}
