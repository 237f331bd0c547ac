// Shots are re-simulated on the physics threads: while one table's shot is
// held back, every table goes on relaying, and the held table makes no
// ruling until its own result is in.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "client/net/ChatRecord.h"
#include "client/table/BallTable.h"
#include "tests/server/ServerHarness.h"

namespace {

// Holds every shot on its physics thread until opened, then plays it with
// the real simulation.
class ShotGate {
 public:
  PhysicsWorker::Simulate Simulate() {
    return [this](const ShotJob& job, const std::atomic<bool>& stop) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ++entered_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
      }
      return SimulateShot(job.before, job.shot, kMaxShotSteps, &stop);
    };
  }
  // Waits (bounded) until n shots have reached the gate.
  bool WaitEntered(int n) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return entered_ >= n; });
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int entered_ = 0;
  bool open_ = false;
};

ShotReport PlayLocally(const TableSnapshot& from, const ShotParams& shot) {
  BallTable balls;
  balls.SetPlacements(from.placements, 22);
  balls.Strike(SanitizeShot(shot));
  while (balls.Step()) {
  }
  ShotReport r;
  balls.GetPlacements(r.placements, 22);
  r.outcome = balls.outcome;
  return r;
}

struct Pair {
  Peer* striker = nullptr;
  Peer* other = nullptr;
  TableSnapshot start;
};

class ShotOffThreadTest : public ::testing::Test {
 protected:
  ShotOffThreadTest() {
    ServerConfig config;
    config.tables = 2;
    config.physicsThreads = 1;
    server = std::make_unique<TestServer>(config, false, gate.Simulate());
  }
  // The gate opens before the server stops, so no physics thread is left waiting.
  ~ShotOffThreadTest() override {
    gate.Open();
    server.reset();
  }

  Pair StartFrame(Peer& a, Peer& b, const char* nameA, const char* nameB) {
    for (Peer* p : {&a, &b}) {
      p->Greet();
      EXPECT_TRUE(p->Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
    }
    a.Ready(nameA);
    EXPECT_TRUE(a.Until([](const Received& r) { return r.IsRoom(ROOM_READY, 1); }));
    b.Ready(nameB);
    Pair pair;
    for (Peer* p : {&a, &b}) {
      auto s = p->UntilSnapshot(PHASE_BALL_IN_HAND);
      EXPECT_TRUE(s);
      if (s) pair.start = s->Snapshot();
    }
    pair.striker = pair.start.striker == 0 ? &a : &b;
    pair.other = pair.start.striker == 0 ? &b : &a;
    const BallPlacement cue = pair.start.placements[0];
    pair.striker->Send(MSG_CUEBALL_PLACED, EncodeTablePoint({cue.x, cue.y}));
    EXPECT_TRUE(pair.other->UntilSnapshot(PHASE_AIMING));
    pair.start.placements[0] = cue;
    return pair;
  }

  ShotGate gate;
  std::unique_ptr<TestServer> server;
  const ShotParams breakShot{560, 190, 0, 0, 80, 0};
};

TEST_F(ShotOffThreadTest, TablesKeepRelayingWhileAShotIsSimulated) {
  Peer alice(server->Port(0)), bob(server->Port(0));
  Peer carol(server->Port(1)), dave(server->Port(1));
  const Pair held = StartFrame(alice, bob, "Alice", "Bob");
  const Pair busy = StartFrame(carol, dave, "Carol", "Dave");

  held.striker->Send(MSG_SHOT, EncodeShot(breakShot));
  ASSERT_TRUE(held.other->UntilSnapshot(PHASE_BALLS_MOVING));
  ASSERT_TRUE(gate.WaitEntered(1));
  EXPECT_TRUE(server->Simulating(0));

  // The other table's aim points still go through, one by one.
  for (int i = 0; i < 5; ++i) {
    busy.striker->Send(MSG_AIM_MOVE, EncodeTablePoint({100 + i, 200}));
    auto relayed = busy.other->UntilId(MSG_AIM_MOVE);
    ASSERT_TRUE(relayed) << i;
    TablePoint p;
    ASSERT_TRUE(DecodeTablePoint(relayed->body.data(), relayed->body.size(), p));
    EXPECT_EQ(p.x, 100 + i);
  }

  // Both reports are in, and the deadline the table had has long passed:
  // still no ruling, because the server's own result is not. The chat echo
  // comes after anything the reports or the clock could have caused.
  const ShotReport report = PlayLocally(held.start, breakShot);
  for (Peer* p : {held.striker, held.other}) p->Send(MSG_SHOT_REPORT, EncodeShotReport(report));
  server->Advance(Table::kAimingDeadlineMs + 1000);
  for (Peer* p : {held.striker, held.other}) {
    p->ClearSeen();
    p->Send(MSG_CHAT, EncodeChat(0, "waiting"));
    ASSERT_TRUE(p->UntilId(MSG_CHAT));
    for (const Received& r : p->Seen()) EXPECT_NE(r.id, MSG_TABLE_SNAPSHOT);
  }
  EXPECT_TRUE(server->Simulating(0));
  EXPECT_EQ(server->Phase(0), PHASE_BALLS_MOVING);

  // With the result in, the table rules on the reports it kept.
  gate.Open();
  for (Peer* p : {held.striker, held.other}) {
    auto ruling = p->Until([](const Received& r) {
      return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase != PHASE_BALLS_MOVING;
    });
    ASSERT_TRUE(ruling);
  }
  const TableCounters c = server->Counters(0);
  EXPECT_EQ(c.shotsSimulated, 1u);
  EXPECT_EQ(c.desyncs, 0u) << server->Log();
  EXPECT_GT(c.simulationSteps, 0u);
}

TEST_F(ShotOffThreadTest, ResultOfAnAbandonedFrameIsDropped) {
  Peer alice(server->Port(0)), bob(server->Port(0));
  const Pair pair = StartFrame(alice, bob, "Alice", "Bob");
  pair.striker->Send(MSG_SHOT, EncodeShot(breakShot));
  ASSERT_TRUE(gate.WaitEntered(1));
  // The other player leaves mid-shot: the striker wins by escape at once.
  pair.other->Close();
  auto over = pair.striker->UntilSnapshot(PHASE_GAME_OVER);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->Snapshot().result.endKind, END_ESCAPE);
  // The late result belongs to no frame and changes nothing: a new frame
  // starts and rules on its own first shot, which the one physics thread
  // plays after the abandoned one.
  gate.Open();
  Peer eve(server->Port(0));
  eve.Greet();
  ASSERT_TRUE(eve.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
  eve.Ready("Eve");
  pair.striker->Ready(pair.striker == &alice ? "Alice" : "Bob");
  Peer* players[] = {pair.striker, &eve};
  TableSnapshot start;
  for (Peer* p : players) {
    auto s = p->UntilSnapshot(PHASE_BALL_IN_HAND);
    ASSERT_TRUE(s);
    start = s->Snapshot();
  }
  // The one who stayed keeps its seat; Eve takes the one that was left.
  Peer* striker = start.striker == pair.start.striker ? pair.striker : &eve;
  Peer* other = striker == &eve ? pair.striker : &eve;
  striker->Send(MSG_CUEBALL_PLACED, EncodeTablePoint({start.placements[0].x, start.placements[0].y}));
  ASSERT_TRUE(other->UntilSnapshot(PHASE_AIMING));
  striker->Send(MSG_SHOT, EncodeShot(breakShot));
  const ShotReport report = PlayLocally(start, breakShot);
  for (Peer* p : players) p->Send(MSG_SHOT_REPORT, EncodeShotReport(report));
  ASSERT_TRUE(other->Until([](const Received& r) {
    return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase != PHASE_BALLS_MOVING;
  }));
  const TableCounters c = server->Counters(0);
  EXPECT_EQ(c.shotsSimulated, 1u);
  EXPECT_EQ(c.desyncs, 0u) << server->Log();
}

}  // namespace
