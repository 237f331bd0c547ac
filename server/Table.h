#pragma once
// One two-seat table: who is connected, who sits where, the frame in play and
// every message the table exchanges with its clients. It is driven by four
// calls (connect, frame, disconnect, poll) on one thread and answers through
// ITableLink, so it knows nothing of sockets. Shots are re-simulated by an
// IShotRunner, whose result comes back on the same thread; until it has, the
// shot's reports wait and no ruling is made.
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "client/net/GameMessages.h"
#include "client/net/TableSnapshot.h"
#include "platform/Clock.h"
#include "server/Offence.h"
#include "server/PlayerRecord.h"
#include "server/PlayerStatistics.h"
#include "server/ServerLog.h"
#include "server/ShotJudge.h"
#include "server/ShotRunner.h"
#include "server/ShotSimulator.h"
#include "server/TableLink.h"
#include "server/TokenBucket.h"

struct TableSetup {
  int index = 0;                   // table number, for the log
  std::array<std::string, 2> plan; // GBK names the seats are kept for; empty = open seat
  int timeoutLimit = 3;            // time-outs allowed per player and frame
  uint32_t seed = 0;               // breaker lot; 0 = from the clock
  size_t maxPerAddress = 8;        // connections one network address may hold at the table
};

struct TableCounters {
  uint64_t shotsSimulated = 0;
  uint64_t simulationSteps = 0;
  uint64_t simulationMicros = 0;         // wall time the re-simulations took
  uint64_t longestSimulationMicros = 0;  // the longest single shot
  uint64_t desyncs = 0;          // reports that differ from the server's result
  uint64_t clampedShots = 0;     // shots whose parameters had to be corrected
  uint64_t offendersClosed = 0;  // connections closed for breaking the protocol
  uint64_t closedFor[kOffenceCount] = {};  // the same, by offence
  uint64_t ignoredMessages = 0;  // out of turn, out of phase, from watchers
  uint64_t framesPlayed = 0;
};

class Table {
 public:
  // Limits that protect the table from one connection.
  static constexpr size_t kMaxConnections = 32;        // seats, watchers and not yet bound
  static constexpr size_t kMaxWatchers = 16;
  static constexpr uint32_t kGreetingTimeoutMs = 15000;
  // A connection that greets but takes no name holds a place at the table
  // without playing; after this long it is told so and closed.
  static constexpr uint32_t kUnboundTimeoutMs = 5 * 60 * 1000;
  static constexpr uint32_t kErrorLingerMs = 30000;
  // A seated player whose connection drops in a running frame keeps the seat
  // this long; binding the same name again from the same address resumes.
  static constexpr uint32_t kReconnectGraceMs = 30000;
  // Server back-stops: the client acts itself after 16 s (ball in hand) and
  // 31 s (aiming); a client silent 10 s beyond that has hung.
  static constexpr uint32_t kBallInHandDeadlineMs = 26000;
  static constexpr uint32_t kAimingDeadlineMs = 41000;
  // Frames a connection may send: a burst, then a steady rate. A client sends
  // about two a second; quick phrases and emotions come in short bursts.
  static constexpr uint32_t kFrameBurst = 120;
  static constexpr uint32_t kFrameRefillMs = 25;
  // Messages ignored as out of turn between two rulings before the sender
  // counts as hostile.
  static constexpr int kIgnoredLimit = 200;
  // A refused placement is logged once, then at most once in this time.
  static constexpr uint32_t kRefusalLogGapMs = 5000;

  // statistics: where the players' results go; it outlives the table.
  Table(TableSetup setup, ITableLink& link, IShotRunner& physics, IPlayerStatistics& statistics, Clock& clock,
        ServerLog& log);

  // False when the table refuses the connection: it is full, or the address
  // holds as many connections as it may. The table has then sent the reason
  // (message 26) and asked the link to close it.
  // address: the peer's network address, which a player resuming a held
  // seat must come from again.
  bool OnConnect(ConnId conn, std::string address = {});
  void OnFrame(ConnId conn, uint8_t id, const uint8_t* body, size_t size);
  // The connection is gone (peer closed, error, or closed by the server layer).
  void OnDisconnect(ConnId conn);
  // The byte stream cannot be cut into frames: the sender is closed as an offender.
  void OnBrokenStream(ConnId conn, const char* why);
  // Deadlines: call often (every 100 ms or on every clock advance).
  void Poll();

  const TableCounters& Counters() const { return counters_; }
  bool FrameRunning() const { return running_; }
  // The shot in play is still being re-simulated.
  bool Simulating() const { return simulating_; }
  uint8_t Phase() const { return running_ ? current_.phase : uint8_t(PHASE_NONE); }
  const TableSnapshot& Current() const { return current_; }
  size_t ConnectionCount() const { return members_.size(); }
  bool SeatTaken(int seat) const { return seat >= 0 && seat < 2 && seats_[seat].conn != 0; }
  int Index() const { return setup_.index; }
  // The name a seat is taken, held or kept for (GBK); empty when open.
  std::string SeatedName(int seat);
  size_t WatcherCount() const;
  // Connections by where they stand, for the metrics.
  struct MemberStates {
    size_t greeting = 0;  // connected, not greeted yet
    size_t unbound = 0;   // greeted, no name taken
    size_t seated = 0;
    size_t watching = 0;
  };
  void CountMembers(MemberStates& into) const;

 private:
  struct Member {
    ConnId conn = 0;
    std::string address;
    uint32_t connectedAt = 0;
    bool greeted = false;
    bool bound = false;
    std::string name;
    int32_t userId = 0;
    int seat = -1;  // -1: watcher (or not bound)
    bool ready = false;
    TokenBucket frames;
    TokenBucket chat;
    uint32_t lastChatWarning = 0;
    bool chatWarned = false;
    int ignored = 0;
    uint32_t lastRefusalLog = 0;  // when a refused placement was last logged
    bool refusalLogged = false;
    int refusalsUnlogged = 0;     // refused since that line
  };
  struct Seat {
    ConnId conn = 0;  // 0: free
    int timeouts = 0;
    int desyncs = 0;
    bool reported = false;
    ShotReport report;
    bool losesOnTimeouts = false;
    // Kept for a player who dropped in a running frame (conn is then 0).
    std::string held;         // the player's name
    std::string heldAddress;  // where it connected from
    int32_t heldUserId = 0;   // kept so that the player comes back under the same id
    uint32_t heldUntil = 0;
    // The grace ran out while the other seat was empty too: this player has
    // left for good and the frame waits for the other one's grace.
    bool gone = false;
  };

  Member* Find(ConnId conn);
  Member* SeatMember(int seat);
  std::string SeatName(int seat);
  void Log(const Member& m, const char* what, const char* detail = "");
  // A user id no one at the table holds now, planned seats included.
  int32_t NewUserId();
  bool UserIdInUse(int32_t id) const;

  // Sending.
  void SendTo(const Member& m, const SharedFrame& frame);
  void SendAll(const SharedFrame& frame, ConnId except = 0);
  void SendSnapshotAll(const TableSnapshot& s, ConnId except = 0);
  SharedFrame PlayerList();
  PlayerRecord RecordOf(const Member& m);
  // The built-in face shown for a player at a seat (watchers: seat 0's rule).
  int FaceOf(const std::string& name, int seat);
  void SendError(Member& m, const char* utf8Text);  // 26, then close after a linger
  void Drop(Member& m, Offence offence, const char* reason, const char* detail = "");
  void Ignore(Member& m, const char* what);

  // Intake by message.
  void OnGreeting(Member& m, uint8_t id, const uint8_t* body, size_t size);
  void OnRoom(Member& m, uint8_t id, const uint8_t* body, size_t size);
  void OnBind(Member& m, std::string_view name);
  void Resume(Member& m, int seat);
  void HoldSeat(Member& m);
  void ReleaseHeldSeats();
  // Ends the frame when a held seat's grace has run out (now) or a player
  // came back to find the other one gone.
  void SettleHeldSeats(uint32_t now);
  void OnReady(Member& m);
  void OnChat(Member& m, const uint8_t* body, size_t size);
  void OnCueBallMove(Member& m, const uint8_t* body, size_t size);
  void OnCueBallPlaced(Member& m, const uint8_t* body, size_t size);
  void OnAimMove(Member& m, const uint8_t* body, size_t size);
  void OnShot(Member& m, const uint8_t* body, size_t size);
  void OnShotReport(Member& m, const uint8_t* body, size_t size);
  void OnSimulated(uint64_t serial, int striker, const ShotSimulation& result);
  void CheckReport(int seat);
  void RuleWhenComplete();
  void OnTimeout(Member& m);
  void OnConcede(Member& m);
  void OnGiveUp(Member& m);

  // The frame.
  bool IsStriker(const Member& m) const;
  void TryStart();
  void StartFrame();
  void Rule();
  void ApplyRuling(const Ruling& ruling);
  void SetTurnDeadline();
  void TimeFoul();
  // winner kNoWinner: both players left (an escape for each), which the
  // result of message 24 cannot say; the players' records tell it instead.
  static constexpr uint8_t kNoWinner = 2;
  void EndFrame(uint8_t winner, uint8_t endKind, const TableSnapshot& base);
  // mayReturn: the connection dropped rather than was closed for an
  // offence, so a seat in a running frame is held for a while.
  void Depart(Member& m, bool mayReturn = false);
  void CountTimeout(int seat);

  TableSetup setup_;
  ITableLink& link_;
  IShotRunner& physics_;
  IPlayerStatistics& statistics_;
  Clock& clock_;
  ServerLog& log_;
  ShotJudge judge_;
  std::mt19937 lot_;

  std::vector<Member> members_;
  Seat seats_[2];
  int32_t plannedIds_[2] = {};  // user ids of the planned names, listed before they connect
  int32_t nextUserId_ = 1000;  // the id handed out last

  bool running_ = false;
  TableSnapshot current_;        // the latest snapshot of the running frame
  ShotSimulation shot_;          // the server's result of the shot in play
  bool simulating_ = false;      // shot_ is not known yet
  uint64_t shotSerial_ = 0;      // numbers the shots, so a late result of an ended frame is dropped
  uint32_t deadline_ = 0;        // of the current phase
  int nextBreaker_ = -1;         // -1: by lot
  TableCounters counters_;
};
