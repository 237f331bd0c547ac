#pragma once
// The tables behind their sockets: one listening port per table, one TCP
// connection per client, everything on the thread that runs the io_context,
// so the tables need no locks. Each connection keeps a queue of outgoing
// frames with at most one write in flight; a reader that falls 256 KiB
// behind is closed rather than allowed to grow the queue.
//
// Shots are re-simulated on the physics worker's threads: a job takes a copy
// of the layout, and its result is posted back to the io_context, where the
// table that asked takes it. The network thread never waits for physics.
#include <asio.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Clock.h"
#include "server/Histogram.h"
#include "server/MemoryStatistics.h"
#include "server/MetricsText.h"
#include "server/PhysicsWorker.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"
#include "server/Table.h"
#include "server/TableLink.h"

class GameServer final : public ITableLink, public IShotRunner {
 public:
  static constexpr size_t kMaxQueuedBytes = 256 * 1024;
  static constexpr uint32_t kPollMs = 100;
  // Physics threads yield to the network thread when the cores are busy: a
  // ruling has seconds to spare, a relayed aim point has not. In the idle
  // class (config.physicsIdle) they always do; otherwise, or where the idle
  // class is refused, they run this much nicer.
  static constexpr int kPhysicsNiceness = 5;

  // simulate: what the physics threads run for each shot (tests wrap
  // SimulateShot to hold a shot back); empty for SimulateShot itself.
  // statistics: where the tables keep tallies (null: in this process's memory).
  GameServer(asio::io_context& io, const ServerConfig& config, Clock& clock, ServerLog& log,
             PhysicsWorker::Simulate simulate = {}, IPlayerStatistics* statistics = nullptr);
  ~GameServer() override;
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  // Opens every table's port. False with a reason when one cannot be opened.
  bool Start(std::string& error);
  // Closes the ports and every connection; the io_context then runs out.
  void Stop();

  // The port table i listens on (after Start).
  uint16_t PortOf(int table) const { return ports_.at(size_t(table)); }
  int TableCount() const { return int(tables_.size()); }
  // The tables live on the io_context's thread: read them there.
  const Table& TableAt(int i) const { return *tables_.at(size_t(i)); }
  Table& TableAt(int i) { return *tables_.at(size_t(i)); }
  size_t ConnectionCount() const { return connections_.size(); }
  // The players' statistics kept in memory, shared by every table when no
  // other store was given (read on the io_context's thread).
  const MemoryStatistics& Statistics() const { return memoryStatistics_; }

  // Appends the server's metrics: the tables, the connections, the traffic,
  // the re-simulations and the physics queue. On the io_context's thread.
  void WriteMetrics(MetricsText& out) const;

  // The ports for the log: a range when they follow one another, otherwise
  // the lowest and the highest (ephemeral ports come in no order).
  static std::string DescribePorts(std::vector<uint16_t> ports);

  // ITableLink.
  void Send(ConnId conn, const SharedFrame& frame) override;
  void Close(ConnId conn, uint32_t lingerMs) override;
  // IShotRunner: on a physics thread, the result back on the io_context.
  void Run(const ShotJob& job, Done done) override;

 private:
  struct Connection;
  class Sink;

  void Accept(int table);
  void Read(const std::shared_ptr<Connection>& c);
  void Write(const std::shared_ptr<Connection>& c);
  // Ends the connection now. tellTable: the table still counts it as present.
  void Finish(const std::shared_ptr<Connection>& c, bool tellTable, const char* why);
  void ArmPoll();
  void PollAll();
  // Writes what the turn's handlers queued, one gathered write per connection.
  void Flush();

  // Counted on the io_context's thread: plain numbers.
  struct Traffic {
    uint64_t accepted = 0;
    uint64_t messagesIn = 0;
    uint64_t messagesOut = 0;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    uint64_t slowReaders = 0;  // closed for falling too far behind
  };

  asio::io_context& io_;
  ServerConfig config_;
  Clock& clock_;
  ServerLog& log_;
  MemoryStatistics memoryStatistics_;  // before the tables, which keep a reference
  IPlayerStatistics& statistics_;       // the store given, or memoryStatistics_
  std::vector<std::unique_ptr<asio::ip::tcp::acceptor>> acceptors_;
  std::vector<uint16_t> ports_;
  std::vector<std::unique_ptr<Table>> tables_;
  std::unordered_map<ConnId, std::shared_ptr<Connection>> connections_;
  ConnId nextConn_ = 1;
  std::vector<std::shared_ptr<Connection>> dirty_;  // queued frames, no write yet this turn
  bool flushPosted_ = false;
  // While a connection's input is handed to its table: who sent it and when
  // it was read, so that what it makes the table send to others is timed.
  ConnId reading_ = 0;
  int64_t readAtNs_ = 0;
  Traffic traffic_;
  // From a client's message read to the kernel taking what it made the
  // table send to the other connections.
  Histogram relaySeconds_{0.00005, 0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25};
  Histogram simulationSeconds_{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5};
  asio::steady_timer pollTimer_;
  int advanceListener_ = 0;
  bool stopped_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  PhysicsWorker physics_;  // last: its threads stop before the rest goes
};
