// The server's message intake: bytes from several connections are cut into
// frames the way the server cuts them and handed to a table whose two seats
// are already playing, with connects, disconnects and clock jumps in between.
// Everything the table sends must be a frame a client accepts.
//
// Input: a sequence of operations, each led by one byte:
//   op & 3 == 0  connect another connection (at most 6)
//   op & 3 == 1  next byte n, then n bytes arrive on connection (op >> 2) % count
//   op & 3 == 2  connection (op >> 2) % count closes
//   op & 3 == 3  next byte k: the clock moves k * 500 ms, the shots waiting
//                for their re-simulation get their results, and the table polls
// Results come back late, as they do from the server's physics threads, so
// reports, departures and time jumps fall between a shot and its result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "client/net/FrameReceiver.h"
#include "client/net/INetSink.h"
#include "client/net/RoomMessages.h"
#include "client/net/TableSnapshot.h"
#include "platform/ManualClock.h"
#include "server/MemoryStatistics.h"
#include "server/ShotRunner.h"
#include "server/Table.h"

namespace {

class CheckingLink final : public ITableLink {
 public:
  void Send(ConnId, const SharedFrame& frame) override {
    const std::vector<uint8_t>& f = *frame;
    // Never a frame a client would refuse.
    if (f.size() < 5 || f.size() > wire::kMaxFrame || f[0] || f[1] || ((size_t(f[2]) << 8) | f[3]) != f.size())
      std::abort();
    if (f[4] == 24) {
      TableSnapshot s;
      if (!DecodeTableSnapshot(f.data() + 5, f.size() - 5, s)) std::abort();
      if (s.phase >= 3 && s.phase <= 5 && !s.placements[0].onTable) std::abort();
      if (s.eventValue < 0) std::abort();
    }
  }
  void Close(ConnId conn, uint32_t) override { closed[conn] = true; }
  std::map<ConnId, bool> closed;
};

class Sink final : public INetSink {
 public:
  Sink(Table& table, ConnId conn) : table_(table), conn_(conn) {}
  void OnConnect(int, const char*) override {}
  void OnClose(uint8_t) override {}
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override {
    if (length > wire::kMaxBody) return false;
    table_.OnFrame(conn_, uint8_t(id), body, length);
    return true;
  }

 private:
  Table& table_;
  ConnId conn_;
};

// Holds every shot until the next clock move, then plays it.
class LateRunner final : public IShotRunner {
 public:
  void Run(const ShotJob& job, Done done) override { waiting_.push_back({job, std::move(done)}); }
  void Finish() {
    std::vector<std::pair<ShotJob, Done>> now;
    now.swap(waiting_);
    for (auto& [job, done] : now) done(SimulateShot(job.before, job.shot));
  }

 private:
  std::vector<std::pair<ShotJob, Done>> waiting_;
};

struct Connection {
  ConnId id;
  std::unique_ptr<FrameReceiver> receiver = std::make_unique<FrameReceiver>();
};

ServerLog& QuietLog() {
  static ServerLog log([](const std::string&) {});
  return log;
}

void Feed(Table& table, CheckingLink& link, Connection& c, const uint8_t* data, size_t n) {
  if (link.closed[c.id]) return;
  while (n > 0) {
    const size_t chunk = n < c.receiver->FreeSize() ? n : c.receiver->FreeSize();
    std::copy(data, data + chunk, c.receiver->FreeSpace());
    Sink sink(table, c.id);
    const FrameReceiver::Result r = c.receiver->Deliver(chunk, sink);
    if (r == FrameReceiver::FRAME_TOO_LARGE || r == FrameReceiver::FRAME_TOO_SMALL ||
        r == FrameReceiver::FRAME_REJECTED) {
      table.OnBrokenStream(c.id, "fuzz");
      link.closed[c.id] = true;
      return;
    }
    if (link.closed[c.id]) return;
    data += chunk;
    n -= chunk;
  }
}

std::vector<uint8_t> Frame(const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f = {0, 0, uint8_t((payload.size() + 4) >> 8), uint8_t(payload.size() + 4)};
  f.insert(f.end(), payload.begin(), payload.end());
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ManualClock clock;
  CheckingLink link;
  LateRunner physics;
  TableSetup setup;
  setup.seed = 7;
  MemoryStatistics statistics(64);
  Table table(setup, link, physics, statistics, clock, QuietLog());
  std::vector<Connection> conns;
  // Two players seated and a frame running, so every phase can be reached.
  for (const char* name : {"A", "B"}) {
    conns.push_back(Connection{ConnId(conns.size() + 1)});
    table.OnConnect(conns.back().id);
    std::vector<uint8_t> hello = Frame(BuildGreeting());
    const std::vector<uint8_t> ready = Frame(BuildReady(name));
    hello.insert(hello.end(), ready.begin(), ready.end());
    Feed(table, link, conns.back(), hello.data(), hello.size());
  }

  size_t i = 0;
  while (i < size) {
    const uint8_t op = data[i++];
    switch (op & 3) {
      case 0:
        if (conns.size() < 6) {
          conns.push_back(Connection{ConnId(conns.size() + 1)});
          if (!table.OnConnect(conns.back().id)) link.closed[conns.back().id] = true;
        }
        break;
      case 1: {
        if (i >= size) break;
        const size_t want = data[i++];  // read before the room left is counted
        const size_t n = std::min<size_t>(want, size - i);
        Feed(table, link, conns[(op >> 2) % conns.size()], data + i, n);
        i += n;
        break;
      }
      case 2: {
        Connection& c = conns[(op >> 2) % conns.size()];
        if (!link.closed[c.id]) {
          link.closed[c.id] = true;
          table.OnDisconnect(c.id);
        }
        break;
      }
      case 3:
        if (i >= size) break;
        clock.Advance(uint32_t(data[i++]) * 500);
        physics.Finish();
        table.Poll();
        break;
    }
  }
  return 0;
}
