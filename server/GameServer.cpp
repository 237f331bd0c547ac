/*
 * Runs the network side of the tables: one listening port per table, received bytes cut into
 * frames for the table, and the table's frames sent through a queue per connection. Accept starts
 * Read, which feeds the table; the table calls back into Send, Close and Run, and Finish takes a
 * connection out. Nothing here is locked, so the handlers must run one at a time, and physics
 * results are posted to io_ before they touch anything. Work that could re-enter a table during
 * its own call is posted to a later turn.
 */
#include "server/GameServer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>

#include "client/net/FrameReceiver.h"
#include "client/net/INetSink.h"

namespace {

int64_t SteadyNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Shared by the map and the pending handlers, so it outlives its removal in Finish; a read or
// write handler that runs later sees finished and does nothing.
struct GameServer::Connection {
  Connection(asio::io_context& io, ConnId id, int table) : id(id), table(table), socket(io) {}

  ConnId id;
  int table;
  asio::ip::tcp::socket socket;
  FrameReceiver receiver;
  // The frame is shared between the queues of its receivers, not copied. It must stay queued until
  // its write completes, as the write points into it.
  struct Queued {
    SharedFrame frame;
    int64_t readAtNs;  // when the message it relays was read; 0: not timed
  };
  std::deque<Queued> queue;        // frames waiting, the first ones possibly in flight
  size_t queuedBytes = 0;
  size_t inFlight = 0;             // frames of the queue handed to the current write
  bool attached = true;            // the table still counts this connection
  bool closing = false;            // no more reading; close once the queue is empty
  bool lingering = false;          // closing, but wait for the peer until lingerUntil
  uint32_t lingerUntil = 0;
  std::string address;             // the peer's, for the bound on lingering per address
  bool finished = false;
  bool dirty = false;              // waiting for this turn's flush
};

// Hands the receiver's frames to the connection's table.
class GameServer::Sink final : public INetSink {
 public:
  Sink(Table& table, Connection& c, uint64_t& messages) : table_(table), c_(c), messages_(messages) {}
  void OnConnect(int, const char*) override {}
  void OnClose(uint8_t) override {}
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override {
    // The client never sends more than 2050 bytes; a frame of 2051 is refused
    // here, anything longer by the receiver.
    if (length > wire::kMaxBody) return false;
    ++messages_;
    table_.OnFrame(c_.id, uint8_t(id), body, length);
    return true;
  }

 private:
  Table& table_;
  Connection& c_;
  uint64_t& messages_;
};

GameServer::GameServer(asio::io_context& io, const ServerConfig& config, Clock& clock, ServerLog& log,
                       PhysicsWorker::Simulate simulate, IPlayerStatistics* statistics)
    : io_(io), config_(config), clock_(clock), log_(log),
      statistics_(statistics ? *statistics : memoryStatistics_), pollTimer_(io),
      physics_(config.physicsThreads, std::move(simulate), kPhysicsNiceness, config.physicsIdle) {
  for (int i = 0; i < config_.tables; ++i) {
    TableSetup setup;
    setup.index = i;
    setup.timeoutLimit = config_.timeoutLimit;
    setup.maxPerAddress = size_t(config_.maxPerAddress);
    setup.seed = config_.lotSeed ? config_.lotSeed + uint32_t(i) : 0;
    if (size_t(i) < config_.plan.size()) setup.plan = config_.plan[size_t(i)];
    tables_.push_back(std::make_unique<Table>(setup, *this, *this, statistics_, clock_, log_));
  }
}

// The physics threads end first, since their callbacks use this object. Flush, clock and
// simulation tasks already posted to io_ may still run later; they hold alive_ weakly and test it
// before touching the server.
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
    // A configured port of 7000 gives table 3 port 7003; 0 lets the system choose for each table,
    // which is why ports_ is filled from the bound socket.
    const uint16_t port = config_.port ? uint16_t(config_.port + i) : 0;
    auto acceptor = std::make_unique<asio::ip::tcp::acceptor>(io_);
    const asio::ip::tcp::endpoint endpoint(address, port);
    acceptor->open(endpoint.protocol(), ec);
    // Without this a restart could fail to bind while old connections sit in TIME_WAIT. Each step
    // runs only while ec is clear, so the first error is the one reported.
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
  // Accepting starts only once every port is bound, so no connection is handed to a table of a
  // server that then fails to start.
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
  // Judged in table order, before sorting: 7000, 7001, 7002 is a plain range, while 7002, 7000,
  // 7001 is marked not consecutive, because there a table's port is not the first one plus its
  // index.
  for (size_t i = 1; i < ports.size(); ++i) consecutive = consecutive && ports[i] == ports[i - 1] + 1;
  std::sort(ports.begin(), ports.end());
  const std::string range = std::to_string(ports.front()) + ".." + std::to_string(ports.back());
  return consecutive ? "ports " + range : "ports " + range + " (not consecutive)";
}

// Can be repeated. The flag is set first, so accept, poll and simulation handlers that still run
// return without work. Frames still queued are dropped with their sockets.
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
  // A copy, because Finish erases from connections_. The tables are not told, as the whole server
  // is stopping.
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
        // A lack of descriptors would fail again at once, so the pause keeps this from spinning.
        // The timer is captured by its own handler, which keeps it alive until it fires.
        auto retry = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
        retry->async_wait([this, table, retry](asio::error_code) {
          if (!stopped_) Accept(table);
        });
      }
      return;
    }
    const ConnId id = nextConn_++;
    ++traffic_.accepted;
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
    // Entered before OnConnect, since the table may call Send or Close from inside it and both
    // look the id up here.
    connections_[id] = c;
    const asio::ip::tcp::endpoint peer = c->socket.remote_endpoint(ignored);
    if (!ignored) c->address = peer.address().to_string();
    if (!tables_[size_t(table)]->OnConnect(id, c->address)) {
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
        traffic_.bytesIn += n;
        Sink sink(*tables_[size_t(c->table)], *c, traffic_.messagesIn);
        // Marks whose message the table is working on, for the length of Deliver only, so that
        // Send can time the relays it causes. 0 means none, so no connection may have that id.
        reading_ = c->id;
        readAtNs_ = SteadyNanos();
        const FrameReceiver::Result result = c->receiver.Deliver(n, sink);
        reading_ = 0;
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

// Queues a frame; the writing starts with the flush at the end of the turn. Unknown ids are
// ignored, and so is a connection whose closing is already posted with nothing left to write. A
// closing one that lingers or still has frames waiting takes more, so last words can go out.
void GameServer::Send(ConnId conn, const SharedFrame& frame) {
  auto it = connections_.find(conn);
  if (it == connections_.end()) return;
  const std::shared_ptr<Connection>& c = it->second;
  if (c->finished || (c->closing && c->queue.empty() && c->inFlight == 0 && !c->lingering)) return;
  if (c->queuedBytes + frame->size() > kMaxQueuedBytes) {
    // The table is in the middle of its work: detach the reader afterwards.
    if (!c->closing) {
      // Frames in flight still count in queuedBytes. The frame that would pass the limit is
      // dropped, and this flag ensures the reader is counted, logged and posted for closing just
      // once.
      c->closing = true;
      ++traffic_.slowReaders;
      log_.Write("table %d conn %u: closed: reads too slowly (%zu bytes waiting)", c->table, c->id, c->queuedBytes);
      asio::post(io_, [this, c] { Finish(c, true, nullptr); });
    }
    return;
  }
  // Only relays are timed: an answer to the sender itself, or a frame sent outside Deliver, gets
  // 0.
  c->queue.push_back({frame, reading_ && reading_ != conn ? readAtNs_ : 0});
  c->queuedBytes += frame->size();
  ++traffic_.messagesOut;
  traffic_.bytesOut += frame->size();
  // What the table sends in one turn (a relay to every watcher, a snapshot
  // and its texts) goes out in one write per connection at the turn's end.
  if (c->inFlight == 0 && !c->dirty) {
    // Reached only with no write in flight, as the end of a write picks up newer frames itself.
    // This flag keeps the connection in the list once, and flushPosted_ keeps it to one flush for
    // all of them.
    c->dirty = true;
    dirty_.push_back(c);
    if (!flushPosted_) {
      flushPosted_ = true;
      asio::post(io_, [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a) Flush();
      });
    }
  }
}

void GameServer::Flush() {
  flushPosted_ = false;
  std::vector<std::shared_ptr<Connection>> dirty;
  dirty.swap(dirty_);
  for (const std::shared_ptr<Connection>& c : dirty) {
    c->dirty = false;
    if (!c->finished && c->inFlight == 0 && !c->queue.empty()) Write(c);
  }
  // Kept for the next turn: its capacity is reused.
  dirty.clear();
  if (dirty_.empty()) dirty_.swap(dirty);
}

// Gathers up to 64 frames into one write: 150 waiting go out as 64, 64 and 22. It must not be
// called with a write in flight, or the bytes of the two could mix. asio copies the list of
// buffers but not the bytes, so the frames stay queued until the handler runs.
void GameServer::Write(const std::shared_ptr<Connection>& c) {
  std::vector<asio::const_buffer> buffers;
  for (const Connection::Queued& q : c->queue) {
    if (buffers.size() == 64) break;
    buffers.emplace_back(asio::buffer(*q.frame));
  }
  c->inFlight = buffers.size();
  asio::async_write(c->socket, buffers, [this, c](asio::error_code ec, size_t) {
    if (c->finished) return;
    const int64_t now = ec ? 0 : SteadyNanos();
    // The frames written are the first ones of the queue, because Send only appends. They are
    // taken off after a failure too, which keeps queuedBytes in step with the queue.
    for (size_t i = 0; i < c->inFlight; ++i) {
      const Connection::Queued& q = c->queue.front();
      if (q.readAtNs && now) relaySeconds_.Observe(double(now - q.readAtNs) * 1e-9);
      c->queuedBytes -= q.frame->size();
      c->queue.pop_front();
    }
    c->inFlight = 0;
    if (ec) return Finish(c, true, nullptr);
    if (!c->queue.empty()) return Write(c);
    // The last frame is out, so a close that was waiting for it happens now; a lingering
    // connection waits for its peer or for PollAll.
    if (c->closing && !c->lingering) Finish(c, false, nullptr);
  });
}

// Lets a connection go on behalf of its table. Clearing attached keeps Finish from reporting it
// back to the table. The socket closes later, in one of three ways: when the peer leaves or the
// linger runs out, on a later turn if nothing is queued, or in Write's handler once the queue is
// empty.
void GameServer::Close(ConnId conn, uint32_t lingerMs) {
  auto it = connections_.find(conn);
  if (it == connections_.end()) return;
  std::shared_ptr<Connection> c = it->second;
  c->attached = false;  // the table has already let it go
  if (c->closing) return;
  c->closing = true;
  c->receiver.Reset();  // frames still buffered are not handed on
  if (lingerMs) {
    // Refused connections wait for their peer to read the reason, each
    // holding a descriptor: one address keeps no more of them than its share
    // of a table, its oldest going first, so opening connection after
    // connection cannot use up the server's descriptors.
    std::shared_ptr<Connection> oldest;
    // The connection being closed is not lingering yet and so not counted: with a share of 4 and
    // four already waiting, the oldest goes and this one takes its place, which leaves four.
    size_t fromAddress = 0;
    for (auto& [id, other] : connections_) {
      if (!other->lingering || other->finished || other->address != c->address) continue;
      ++fromAddress;
      if (!oldest || other->id < oldest->id) oldest = other;  // ids grow with each connection
    }
    if (!c->address.empty() && oldest && fromAddress >= size_t(config_.maxPerAddress))
      Finish(oldest, false, nullptr);  // a table's no longer: safe from inside its call
    c->lingering = true;
    c->lingerUntil = clock_.TickCount() + lingerMs;
    return;
  }
  if (c->inFlight == 0 && c->queue.empty()) {
    // Not from inside the table's own call: finish on the next turn.
    asio::post(io_, [this, c] { Finish(c, false, nullptr); });
  }
}

// The way out for each connection, harmless to repeat. The finished flag is set before the socket
// closes, so the handlers this wakes stop at once, and the map entry goes before OnDisconnect, so
// a Send or Close from there finds nothing.
void GameServer::Finish(const std::shared_ptr<Connection>& c, bool tellTable, const char* why) {
  if (c->finished) return;
  c->finished = true;
  if (why) log_.Write("table %d conn %u: %s", c->table, c->id, why);
  asio::error_code ignored;
  c->socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
  c->socket.close(ignored);
  // Callers must pass a pointer of their own, not the map's element: this destroys that element,
  // and the pointer is still used below.
  connections_.erase(c->id);
  if (tellTable && c->attached) {
    c->attached = false;
    tables_[size_t(c->table)]->OnDisconnect(c->id);
  }
}

// Hands a shot to the physics threads. The callback given to Submit only posts, so that the
// histogram and the table's callback are touched in an io_ task and need no lock. Once the server
// is stopped the result is thrown away and the callback is not called.
void GameServer::Run(const ShotJob& job, Done done) {
  std::weak_ptr<bool> alive = alive_;
  physics_.Submit(job, [this, alive, done = std::move(done)](ShotSimulation&& result) mutable {
    asio::post(io_, [this, alive, done = std::move(done), result = std::move(result)] {
      // The alive test comes first, because stopped_ is read through this.
      if (auto a = alive.lock(); a && *a && !stopped_) {
        simulationSeconds_.Observe(double(result.micros) * 1e-6);
        done(result);
      }
    });
  });
}

// Armed again only after PollAll returns, so a slow poll delays the next one and polls do not pile
// up.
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
  // Collected first, because Finish erases from the map being walked.
  std::vector<std::shared_ptr<Connection>> expired;
  for (auto& [id, c] : connections_)
    if (c->lingering && TickReached(now, c->lingerUntil)) expired.push_back(c);
  for (auto& c : expired) Finish(c, false, nullptr);
}

// Adds up the tables' counters afresh at each call. It reads live tables and connections without a
// lock, so it must not run beside the handlers.
void GameServer::WriteMetrics(MetricsText& out) const {
  uint64_t running = 0, shots = 0, steps = 0, desyncs = 0, clamped = 0, ignored = 0, frames = 0;
  uint64_t closedFor[kOffenceCount] = {};
  Table::MemberStates states;
  for (const auto& t : tables_) {
    running += t->FrameRunning() ? 1 : 0;
    const TableCounters& c = t->Counters();
    shots += c.shotsSimulated;
    steps += c.simulationSteps;
    desyncs += c.desyncs;
    clamped += c.clampedShots;
    ignored += c.ignoredMessages;
    frames += c.framesPlayed;
    for (size_t i = 0; i < kOffenceCount; ++i) closedFor[i] += c.closedFor[i];
    t->CountMembers(states);
  }
  size_t closing = 0;
  // These are connections their table has let go, or refused, while the socket is still open.
  for (const auto& [id, c] : connections_) closing += c->attached ? 0 : 1;

  out.Gauge("cuevora_tables", "Tables this server holds.", double(tables_.size()));
  out.Gauge("cuevora_frames_in_play", "Tables with a frame running.", double(running));
  out.Counter("cuevora_frames_played_total", "Frames played to their end.", double(frames));
  out.Family("cuevora_connections", "Connections by where they stand.", "gauge");
  const std::pair<const char*, size_t> byState[] = {{"greeting", states.greeting},
                                                    {"unbound", states.unbound},
                                                    {"seated", states.seated},
                                                    {"watching", states.watching},
                                                    {"closing", closing}};
  for (const auto& [state, n] : byState) out.Sample("cuevora_connections", {{"state", state}}, double(n));
  out.Counter("cuevora_connections_accepted_total", "Connections accepted.", double(traffic_.accepted));
  out.Counter("cuevora_messages_received_total", "Messages received from clients.", double(traffic_.messagesIn));
  out.Counter("cuevora_messages_sent_total", "Messages queued to clients.", double(traffic_.messagesOut));
  out.Counter("cuevora_received_bytes_total", "Bytes received from clients.", double(traffic_.bytesIn));
  out.Counter("cuevora_sent_bytes_total", "Bytes queued to clients.", double(traffic_.bytesOut));
  out.Histo("cuevora_relay_latency_seconds",
            "From reading a client's message to the kernel taking what it made the table send to the others.",
            relaySeconds_);
  out.Counter("cuevora_shots_resimulated_total", "Shots the server re-simulated.", double(shots));
  out.Counter("cuevora_shot_simulation_steps_total", "Physics steps of the re-simulated shots.", double(steps));
  out.Histo("cuevora_shot_simulation_seconds", "Time one shot's re-simulation took on a physics thread.",
            simulationSeconds_);
  out.Counter("cuevora_desyncs_total", "Shot reports that differ from the server's own result.", double(desyncs));
  out.Counter("cuevora_clamped_shots_total", "Shots whose parameters had to be corrected.", double(clamped));
  out.Counter("cuevora_ignored_messages_total", "Messages ignored as out of turn or out of phase.", double(ignored));
  out.Family("cuevora_offenders_closed_total", "Connections closed for what they did, by reason.", "counter");
  for (size_t i = 0; i < kOffenceCount; ++i)
    out.Sample("cuevora_offenders_closed_total", {{"reason", OffenceLabel(Offence(i))}}, double(closedFor[i]));
  out.Sample("cuevora_offenders_closed_total", {{"reason", "slow_reader"}}, double(traffic_.slowReaders));
  out.Gauge("cuevora_physics_threads", "Threads that re-simulate shots.", double(physics_.ThreadCount()));
  out.Gauge("cuevora_physics_queue_depth", "Shots waiting for a physics thread.", double(physics_.Waiting()));
  out.Gauge("cuevora_physics_busy_threads", "Physics threads simulating a shot now.", double(physics_.Running()));
}
