#include "server/Table.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>

#include "client/net/ChatRecord.h"
#include "client/net/DefaultFace.h"
#include "client/net/GameMessageId.h"
#include "client/net/RefereeEvent.h"
#include "client/net/RoomMessages.h"
#include "platform/ByteWriter.h"
#include "platform/Gbk.h"
#include "server/CueBallPlacement.h"
#include "server/PlayerName.h"
#include "server/ReportCheck.h"

namespace {

constexpr size_t kChatTextMax = 399;  // the receiver keeps 400 bytes and a terminator
constexpr uint32_t kChatBurst = 5;
constexpr uint32_t kChatRefillMs = 1000;
constexpr uint32_t kChatWarningGapMs = 5000;
constexpr int kDesyncNotice = 3;
constexpr int32_t kFirstUserId = 1001;

std::string_view Text(const uint8_t* body, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(body), size);
}

// Every snapshot carries its own body length as the record size, so that a
// replay keeps it whole.
SharedFrame SnapshotFrame(TableSnapshot s) {
  s.ballCount = s.phase == PHASE_RESET ? 0 : table::kBallCount;
  s.recordSize = int32_t(SnapshotBodySize(s.phase, s.ballCount));
  return wire::Frame(MSG_TABLE_SNAPSHOT, EncodeTableSnapshot(s));
}

SharedFrame SystemText(const std::string& gbk) { return wire::Frame(MSG_SYSTEM_TEXT, EncodeText(gbk)); }

}  // namespace

Table::Table(TableSetup setup, ITableLink& link, IShotRunner& physics, IPlayerStatistics& statistics, Clock& clock,
             ServerLog& log)
    : setup_(std::move(setup)), link_(link), physics_(physics), statistics_(statistics), clock_(clock), log_(log),
      judge_([this] { return uint8_t(lot_() & 1); }),
      lot_(setup_.seed ? setup_.seed : clock.TickCount() ^ 0x5bd1e995u) {
  for (int seat = 0; seat < 2; ++seat)
    if (!setup_.plan[size_t(seat)].empty()) plannedIds_[seat] = NewUserId();
}

// --- connections -----------------------------------------------------------

Table::Member* Table::Find(ConnId conn) {
  for (Member& m : members_)
    if (m.conn == conn) return &m;
  return nullptr;
}

Table::Member* Table::SeatMember(int seat) {
  if (seat < 0 || seat > 1 || !seats_[seat].conn) return nullptr;
  return Find(seats_[seat].conn);
}

std::string Table::SeatName(int seat) {
  if (const Member* m = SeatMember(seat)) return m->name;
  if (!seats_[seat].held.empty()) return seats_[seat].held;
  return setup_.plan[size_t(seat)];
}

std::string Table::SeatedName(int seat) { return seat == 0 || seat == 1 ? SeatName(seat) : std::string(); }

size_t Table::WatcherCount() const {
  size_t n = 0;
  for (const Member& m : members_)
    if (m.bound && m.seat < 0) ++n;
  return n;
}

void Table::CountMembers(MemberStates& into) const {
  for (const Member& m : members_) {
    if (!m.greeted) ++into.greeting;
    else if (!m.bound) ++into.unbound;
    else if (m.seat >= 0) ++into.seated;
    else ++into.watching;
  }
}

void Table::Log(const Member& m, const char* what, const char* detail) {
  log_.Write("table %d conn %u%s%s%s: %s%s%s", setup_.index, m.conn, m.bound ? " (" : "",
             m.bound ? GbkToUtf8(m.name).c_str() : "", m.bound ? ")" : "", what, *detail ? ": " : "", detail);
}

bool Table::UserIdInUse(int32_t id) const {
  for (const Member& m : members_)
    if (m.userId == id) return true;
  for (int seat = 0; seat < 2; ++seat)
    if (seats_[seat].heldUserId == id || plannedIds_[seat] == id) return true;
  return false;
}

int32_t Table::NewUserId() {
  // Ids are handed out in turn and not kept for names that leave, so a
  // client binding name after name costs nothing; after the largest id the
  // count starts again, passing over the few ids still held.
  do {
    nextUserId_ = nextUserId_ >= std::numeric_limits<int32_t>::max() ? kFirstUserId : nextUserId_ + 1;
  } while (UserIdInUse(nextUserId_));
  return nextUserId_;
}

bool Table::OnConnect(ConnId conn, std::string address) {
  const uint32_t now = clock_.TickCount();
  const char* refusal = nullptr;
  if (members_.size() >= kMaxConnections) {
    log_.Write("table %d conn %u: refused: table has %zu connections", setup_.index, conn, members_.size());
    refusal = "本桌人数已满，请选择其他球桌";
  } else if (!address.empty()) {
    size_t fromAddress = 0;
    for (const Member& m : members_) fromAddress += m.address == address;
    if (fromAddress >= setup_.maxPerAddress) {
      log_.Write("table %d conn %u: refused: %s already has %zu connections here", setup_.index, conn,
                 address.c_str(), fromAddress);
      refusal = "你在本桌打开的连接太多，请关闭其他游戏窗口后再试";
    }
  }
  if (refusal) {
    // Told why before the link closes: the client shows the text and leaves.
    link_.Send(conn, wire::Frame(MSG_SERVER_ERROR, EncodeText(GbkText(refusal))));
    link_.Close(conn, kErrorLingerMs);
    return false;
  }
  members_.push_back(Member{conn, std::move(address), now, false, false, {}, 0, -1, false, TokenBucket(kFrameBurst, kFrameRefillMs, now),
                            TokenBucket(kChatBurst, kChatRefillMs, now), 0, false, 0, 0, false, 0});
  return true;
}

void Table::OnDisconnect(ConnId conn) {
  if (Member* m = Find(conn)) {
    if (m->bound) Log(*m, "left");
    Depart(*m, true);
  }
}

void Table::OnBrokenStream(ConnId conn, const char* why) {
  if (Member* m = Find(conn)) Drop(*m, Offence::BROKEN_STREAM, "closed", why);
}

void Table::SendTo(const Member& m, const SharedFrame& frame) { link_.Send(m.conn, frame); }

void Table::SendAll(const SharedFrame& frame, ConnId except) {
  for (const Member& m : members_)
    if (m.greeted && m.conn != except) link_.Send(m.conn, frame);
}

void Table::SendSnapshotAll(const TableSnapshot& s, ConnId except) { SendAll(SnapshotFrame(s), except); }

void Table::Drop(Member& m, Offence offence, const char* reason, const char* detail) {
  Log(m, reason, detail);
  ++counters_.offendersClosed;
  ++counters_.closedFor[size_t(offence)];
  const ConnId conn = m.conn;
  Depart(m);  // m is gone from here on
  link_.Close(conn);
}

void Table::Ignore(Member& m, const char* what) {
  ++counters_.ignoredMessages;
  if (++m.ignored > kIgnoredLimit) Drop(m, Offence::OUT_OF_TURN, "closed: too many messages out of turn", what);
}

void Table::SendError(Member& m, const char* utf8Text) {
  SendTo(m, wire::Frame(MSG_SERVER_ERROR, EncodeText(GbkText(utf8Text))));
  const ConnId conn = m.conn;
  Depart(m);
  link_.Close(conn, kErrorLingerMs);
}

// --- player lists -----------------------------------------------------------

PlayerRecord Table::RecordOf(const Member& m) {
  PlayerRecord r;
  r.name = m.name;
  r.userId = m.userId;
  // Only a player who sat at a frame has statistics; a watcher shows zeros.
  r.tally = statistics_.Lookup(m.name);
  r.watcher = m.seat < 0;
  r.seat = m.seat < 0 ? 0 : m.seat;
  r.ready = m.ready;
  r.faceId = FaceOf(r.name, r.seat);
  return r;
}

int Table::FaceOf(const std::string& name, int seat) { return DefaultFaceAtSeat(name, seat, SeatName(0)); }

SharedFrame Table::PlayerList() {
  std::string text;
  auto add = [&text](const PlayerRecord& r) {
    const std::string record = FormatPlayerRecord(r);
    const size_t needed = record.size() + (text.empty() ? 0 : 1);
    if (text.size() + needed > wire::kMaxRoomText) return false;
    if (!text.empty()) text += '`';
    text += record;
    return true;
  };
  for (int seat = 0; seat < 2; ++seat) {
    if (const Member* m = SeatMember(seat)) {
      add(RecordOf(*m));
    } else if (!seats_[seat].held.empty() || !setup_.plan[size_t(seat)].empty()) {
      // A planned player is listed before connecting, so that its client
      // finds its own seat in the first list it receives; a player who
      // dropped is listed while the seat is held, for the same reason.
      PlayerRecord r;
      r.name = SeatName(seat);
      r.userId = !seats_[seat].held.empty() ? seats_[seat].heldUserId : plannedIds_[seat];
      r.tally = statistics_.Lookup(r.name);
      r.seat = seat;
      r.faceId = FaceOf(r.name, seat);
      r.away = true;  // the client shows the seat as waiting, not taken
      add(r);
    }
  }
  size_t watchers = 0;
  for (const Member& m : members_) {
    if (!m.bound || m.seat >= 0) continue;
    if (watchers == kMaxWatchers || !add(RecordOf(m))) break;
    ++watchers;
  }
  return wire::RoomFrame(ROOM_TABLE, 2, text);
}

// --- intake -----------------------------------------------------------------

void Table::OnFrame(ConnId conn, uint8_t id, const uint8_t* body, size_t size) {
  Member* found = Find(conn);
  if (!found) return;
  Member& m = *found;
  if (!m.frames.Take(clock_.TickCount())) return Drop(m, Offence::FLOODING, "closed: flooding");
  if (!m.greeted) return OnGreeting(m, id, body, size);

  if (id >= kRoomFirstId && id <= kRoomLastId) return OnRoom(m, id, body, size);
  switch (id) {
    case MSG_CHAT: return OnChat(m, body, size);
    case MSG_MATCH_START: return;  // the acknowledgement of a start; nothing to do
    case MSG_READY_AGAIN: {
      uint8_t seat = 0;
      if (size != 1 || !DecodeReadyAgain(body, size, seat)) return Drop(m, Offence::MALFORMED, "closed: malformed ready");
      if (m.seat >= 0 && seat != m.seat) return Ignore(m, "ready for another seat");
      if (!m.bound) return Ignore(m, "ready before binding");
      return OnReady(m);
    }
    case MSG_CUEBALL_MOVE: return OnCueBallMove(m, body, size);
    case MSG_CUEBALL_PLACED: return OnCueBallPlaced(m, body, size);
    case MSG_AIM_MOVE: return OnAimMove(m, body, size);
    case MSG_SHOT: return OnShot(m, body, size);
    case MSG_SHOT_REPORT: return OnShotReport(m, body, size);
    case MSG_TIMEOUT: return OnTimeout(m);
    case MSG_CONCEDE_SHOT: return OnConcede(m);
    case MSG_GIVE_UP: return OnGiveUp(m);
    default: {
      char detail[32];
      std::snprintf(detail, sizeof detail, "id %u", id);
      return Drop(m, Offence::UNKNOWN_MESSAGE, "closed: message a client never sends", detail);
    }
  }
}

void Table::OnGreeting(Member& m, uint8_t id, const uint8_t* body, size_t size) {
  const std::vector<uint8_t> expected = BuildGreeting();
  const bool match = id == expected[0] && size == expected.size() - 1 &&
                     std::memcmp(body, expected.data() + 1, size) == 0;
  if (!match) {
    Log(m, "closed: no valid greeting");
    ++counters_.offendersClosed;
    ++counters_.closedFor[size_t(Offence::BAD_GREETING)];
    m.greeted = true;  // so that the error reaches it
    return SendError(m, "版本不兼容");
  }
  m.greeted = true;
  SendTo(m, PlayerList());
  // A late joiner sees the frame as it stands, with no referee events.
  if (running_) {
    TableSnapshot s = current_;
    s.events = 0;
    SendTo(m, SnapshotFrame(s));
  }
}

void Table::OnRoom(Member& m, uint8_t id, const uint8_t* body, size_t size) {
  if (size < 1) return Drop(m, Offence::MALFORMED, "closed: room message without sub-code");
  // 130/1 acknowledges a start and is never echoed; only 112/1 means anything.
  if (id != ROOM_READY || body[0] != 1) return;
  const std::string_view name = Text(body + 1, size - 1);
  if (!m.bound) return OnBind(m, name);
  if (name != m.name) return Ignore(m, "ready under another name");
  OnReady(m);
}

void Table::OnBind(Member& m, std::string_view name) {
  if (const char* problem = NameProblem(name); *problem) {
    Log(m, "refused name", problem);
    return SendError(m, "昵称无效");
  }
  // A held seat goes back only to its player: the same name from the same
  // address. Anyone else may not take the name while it is held.
  for (int s = 0; s < 2; ++s) {
    if (seats_[s].held.empty() || !NamesClash(seats_[s].held, name)) continue;
    // One whose grace ran out has left for good, even while the frame waits
    // for the other player's return.
    if (seats_[s].held == name && seats_[s].heldAddress == m.address && !seats_[s].gone) return Resume(m, s);
    Log(m, "refused name", "held for a player who dropped");
    return SendError(m, "该昵称已在本桌使用");
  }
  int plannedSeat = -1;
  for (int seat = 0; seat < 2; ++seat)
    if (setup_.plan[size_t(seat)] == name) plannedSeat = seat;
  bool clash = false;
  for (const Member& other : members_)
    if (other.bound && NamesClash(other.name, name)) clash = true;
  for (int seat = 0; seat < 2; ++seat)
    if (seat != plannedSeat && !setup_.plan[size_t(seat)].empty() && NamesClash(setup_.plan[size_t(seat)], name))
      clash = true;
  if (clash) {
    Log(m, "refused name", "in use at this table or a prefix of a name in use");
    return SendError(m, "该昵称已在本桌使用");
  }

  int seat = -1;
  if (!running_) {
    if (plannedSeat >= 0 && !seats_[plannedSeat].conn) {
      seat = plannedSeat;
    } else if (plannedSeat < 0) {
      for (int s = 0; s < 2 && seat < 0; ++s)
        if (!seats_[s].conn && setup_.plan[size_t(s)].empty()) seat = s;
    }
  }
  if (seat < 0) {
    size_t watchers = 0;
    for (const Member& other : members_) watchers += other.bound && other.seat < 0;
    if (watchers >= kMaxWatchers) {
      Log(m, "refused", "no room for another watcher");
      return SendError(m, "本桌观众已满");
    }
  }

  m.bound = true;
  m.name = std::string(name);
  m.userId = plannedSeat >= 0 ? plannedIds_[plannedSeat] : NewUserId();
  m.seat = seat;
  m.ready = seat >= 0;
  m.ignored = 0;
  if (seat >= 0) {
    seats_[seat] = Seat{};
    seats_[seat].conn = m.conn;
  }
  Log(m, seat >= 0 ? "seated" : "watching");

  SendTo(m, PlayerList());
  SendAll(wire::RoomFrame(ROOM_TABLE, 4, FormatPlayerRecord(RecordOf(m))), m.conn);
  // A list draws no ready marks: every ready player is announced again.
  for (int s = 0; s < 2; ++s)
    if (const Member* p = SeatMember(s); p && p->ready) SendAll(wire::RoomFrame(ROOM_READY, 1, p->name));
  TryStart();
}

void Table::Resume(Member& m, int s) {
  Seat& seat = seats_[s];
  m.bound = true;
  m.name = seat.held;
  m.userId = seat.heldUserId;  // given when it first bound
  m.seat = s;
  m.ready = true;
  m.ignored = 0;
  seat.conn = m.conn;
  seat.held.clear();
  seat.heldAddress.clear();
  seat.heldUserId = 0;
  Log(m, "came back to its seat");
  // The way a frame starts, then the frame as it stands: the list gives the
  // client its seat, 17 its session, and a phase-5 snapshot replays the shot
  // in play so that it can report it.
  SendTo(m, PlayerList());
  SendTo(m, wire::Frame(MSG_MATCH_START, nullptr, 0));
  SendTo(m, wire::RoomFrame(ROOM_READY, 3, ""));
  TableSnapshot reset;
  reset.phase = PHASE_RESET;
  SendTo(m, SnapshotFrame(reset));
  TableSnapshot now = current_;
  now.events = 0;
  SendTo(m, SnapshotFrame(now));
  SendAll(wire::RoomFrame(ROOM_PLAYER, 0, m.name), m.conn);
  SendAll(SystemText(m.name + GbkText("回来了")), m.conn);
  // A returning striker gets its whole turn again.
  if (current_.striker == s && current_.phase != PHASE_BALLS_MOVING) SetTurnDeadline();
  // The other player may have left for good while this one was away.
  SettleHeldSeats(clock_.TickCount());
}

void Table::HoldSeat(Member& m) {
  Seat& seat = seats_[m.seat];
  seat.conn = 0;
  seat.held = m.name;
  seat.heldAddress = m.address;
  seat.heldUserId = m.userId;
  seat.heldUntil = clock_.TickCount() + kReconnectGraceMs;
  seat.gone = false;
  Log(m, "dropped: seat held for its return");
  const ConnId conn = m.conn;
  const std::string name = m.name;
  members_.erase(std::remove_if(members_.begin(), members_.end(), [conn](const Member& x) { return x.conn == conn; }),
                 members_.end());
  SendAll(wire::RoomFrame(ROOM_PLAYER, 3, name));  // shown offline
  // A seat with no connection has nothing more to report: the shot in play
  // is ruled now if the other report and the server's result are in, the
  // same as when the result comes after the drop.
  if (running_ && current_.phase == PHASE_BALLS_MOVING) RuleWhenComplete();
}

void Table::ReleaseHeldSeats() {
  for (Seat& seat : seats_) {
    if (seat.held.empty()) continue;
    const std::string name = seat.held;
    seat = Seat{};
    SendAll(wire::RoomFrame(ROOM_LEAVE, 0, name));
  }
}

void Table::SettleHeldSeats(uint32_t now) {
  if (!running_) return;
  for (int seat = 0; seat < 2; ++seat) {
    Seat& s = seats_[seat];
    if (s.held.empty() || s.gone || !TickReached(now, s.heldUntil)) continue;
    // Not back in time: an escape, as if the player had left for good.
    log_.Write("table %d: %s did not come back", setup_.index, GbkToUtf8(s.held).c_str());
    s.gone = true;
  }
  const bool gone[2] = {seats_[0].gone, seats_[1].gone};
  if (!gone[0] && !gone[1]) return;
  // When the other player is away too, the frame waits for that player's
  // grace rather than ending at once: a player still within the grace was
  // promised the seat until then. If that player comes back, the frame is
  // theirs; if not, both have left, and the frame ends with no winner and an
  // escape for each, since giving it to an absent player would reward
  // leaving.
  for (int seat = 0; seat < 2; ++seat) {
    const int other = 1 - seat;
    if (!gone[seat]) continue;
    if (gone[other]) break;
    if (!seats_[other].held.empty()) return;  // the other one's grace still runs
    const TableSnapshot base = current_;
    EndFrame(uint8_t(other), END_ESCAPE, base);
    SendAll(PlayerList());
    return;
  }
  const TableSnapshot base = current_;
  EndFrame(kNoWinner, END_ESCAPE, base);
  SendAll(PlayerList());
}

void Table::OnReady(Member& m) {
  if (running_) return Ignore(m, "ready during a frame");
  if (m.seat < 0) {
    // A watcher pressing Start takes a free seat.
    int seat = -1;
    for (int s = 0; s < 2 && seat < 0; ++s)
      if (!seats_[s].conn && (setup_.plan[size_t(s)].empty() || setup_.plan[size_t(s)] == m.name)) seat = s;
    if (seat < 0) return Ignore(m, "ready from a watcher with no free seat");
    m.seat = seat;
    seats_[seat] = Seat{};
    seats_[seat].conn = m.conn;
    Log(m, "took a seat");
    m.ready = true;
    SendAll(PlayerList());
    for (int s = 0; s < 2; ++s)
      if (const Member* p = SeatMember(s); p && p->ready) SendAll(wire::RoomFrame(ROOM_READY, 1, p->name));
    return TryStart();
  }
  m.ready = true;
  // Echoed to the sender too: its own Start cleared its ready mark.
  SendAll(wire::RoomFrame(ROOM_READY, 1, m.name));
  TryStart();
}

void Table::OnChat(Member& m, const uint8_t* body, size_t size) {
  if (size < CHAT_HEADER_SIZE || size > CHAT_RECORD_SIZE) return Drop(m, Offence::MALFORMED, "closed: malformed chat");
  if (!m.bound) return Ignore(m, "chat before binding");
  const uint32_t now = clock_.TickCount();
  if (!m.chat.Take(now)) {
    if (!m.chatWarned || TickReached(now, m.lastChatWarning + kChatWarningGapMs)) {
      m.chatWarned = true;
      m.lastChatWarning = now;
      SendTo(m, SystemText(GbkText("你聊天太快，请歇息一下再发")));
    }
    return;
  }
  ChatRecord record;
  if (!DecodeChat(body, size, record)) return;
  const std::string_view text(record.text, GbkCutLength(record.text, kChatTextMax));
  SendAll(wire::Frame(MSG_CHAT, EncodeChat(m.userId, text)));
}

bool Table::IsStriker(const Member& m) const {
  return running_ && m.bound && m.seat >= 0 && m.seat == current_.striker;
}

void Table::OnCueBallMove(Member& m, const uint8_t* body, size_t size) {
  TablePoint p;
  if (size != POINT_MESSAGE_SIZE || !DecodeTablePoint(body, size, p)) return Drop(m, Offence::MALFORMED, "closed: malformed cue-ball move");
  if (!IsStriker(m) || current_.phase != PHASE_BALL_IN_HAND) return Ignore(m, "cue-ball move out of turn");
  if (p.x < 0 || p.x > table::kTableWidth || p.y < 0 || p.y > table::kTableHeight)
    return Ignore(m, "cue-ball move off the table");
  SendAll(wire::Frame(MSG_CUEBALL_MOVE, body, size), m.conn);
}

void Table::OnCueBallPlaced(Member& m, const uint8_t* body, size_t size) {
  TablePoint p;
  if (size != POINT_MESSAGE_SIZE || !DecodeTablePoint(body, size, p)) return Drop(m, Offence::MALFORMED, "closed: malformed placement");
  if (!IsStriker(m) || current_.phase != PHASE_BALL_IN_HAND) return Ignore(m, "placement out of turn");
  if (!IsAcceptablePlacement(current_.placements, p)) {
    const uint32_t now = clock_.TickCount();
    if (!m.refusalLogged || TickReached(now, m.lastRefusalLog + kRefusalLogGapMs)) {
      char detail[96];
      std::snprintf(detail, sizeof detail, "%d,%d (%d more since the last line)", p.x, p.y, m.refusalsUnlogged);
      Log(m, "placement refused", detail);
      m.refusalLogged = true;
      m.lastRefusalLog = now;
      m.refusalsUnlogged = 0;
    } else {
      ++m.refusalsUnlogged;
    }
    // Ball in hand again, at no cost, for the striker alone: it went on to
    // aiming by itself, while everyone else is still in hand. The refusal
    // counts with the other ignored messages, so that a client repeating it
    // is closed in the end.
    TableSnapshot s = current_;
    s.events = 0;
    SendTo(m, SnapshotFrame(s));
    SetTurnDeadline();
    return Ignore(m, "placement refused");
  }
  current_.placements[table::kCueBall] = BallPlacement{p.x, p.y, 1};
  current_.phase = PHASE_AIMING;
  current_.events = 0;
  // The striker went on to aiming by itself; a snapshot would restart its clock.
  SendSnapshotAll(current_, m.conn);
  SetTurnDeadline();
}

void Table::OnAimMove(Member& m, const uint8_t* body, size_t size) {
  TablePoint p;
  if (size != POINT_MESSAGE_SIZE || !DecodeTablePoint(body, size, p)) return Drop(m, Offence::MALFORMED, "closed: malformed aim move");
  if (!IsStriker(m) || current_.phase != PHASE_AIMING) return Ignore(m, "aim move out of turn");
  if (!AimInRange(p.x, p.y)) return Ignore(m, "aim point out of range");
  SendAll(wire::Frame(MSG_AIM_MOVE, body, size), m.conn);
}

void Table::OnShot(Member& m, const uint8_t* body, size_t size) {
  ShotParams received;
  if (size != ShotParams::kSize || !DecodeShot(body, size, received)) return Drop(m, Offence::MALFORMED, "closed: malformed shot");
  if (!IsStriker(m) || current_.phase != PHASE_AIMING) return Ignore(m, "shot out of turn");
  bool changed = false;
  const ShotParams shot = ValidateShot(received, changed);
  if (changed) {
    ++counters_.clampedShots;
    char detail[160];
    std::snprintf(detail, sizeof detail, "aim %d,%d side %d height %d power %d elevation %d", received.aimX,
                  received.aimY, received.sideOffset, received.heightOffset, received.power, received.elevation);
    Log(m, "shot parameters out of range, clamped", detail);
  }
  current_.phase = PHASE_BALLS_MOVING;
  current_.events = 0;
  current_.shotInPlay = shot;
  for (Seat& seat : seats_) seat.reported = false;
  // Everyone but the striker plays the shot from this snapshot; the striker
  // already plays it and a snapshot would stop its run.
  SendSnapshotAll(current_, m.conn);

  // The server's own run of the shot: the ruling waits for it, the rest of
  // the table (chat, joiners, reports) does not.
  simulating_ = true;
  const uint64_t serial = ++shotSerial_;
  ShotJob job;
  std::copy(std::begin(current_.placements), std::end(current_.placements), job.before);
  job.shot = shot;
  const int striker = m.seat;
  // m may be gone once this returns: a runner may answer at once.
  physics_.Run(job, [this, serial, striker](const ShotSimulation& result) { OnSimulated(serial, striker, result); });
}

void Table::OnSimulated(uint64_t serial, int striker, const ShotSimulation& result) {
  // A frame that ended (an escape) or a newer shot makes this result stale.
  if (!running_ || !simulating_ || serial != shotSerial_) return;
  simulating_ = false;
  shot_ = result;
  ++counters_.shotsSimulated;
  counters_.simulationSteps += shot_.steps;
  counters_.simulationMicros += shot_.micros;
  counters_.longestSimulationMicros = std::max(counters_.longestSimulationMicros, shot_.micros);
  if (shot_.capped) log_.Write("table %d: seat %d's shot still moving at the step cap", setup_.index, striker);
  // Both clients play it at 2000 steps a second: allow for the stroke
  // animation, a slow machine and the network.
  deadline_ = clock_.TickCount() + 2000 + uint32_t(shot_.steps * 3 / 4) + 5000;
  for (int seat = 0; seat < 2; ++seat)
    if (seats_[seat].reported) CheckReport(seat);
  RuleWhenComplete();
}

void Table::OnShotReport(Member& m, const uint8_t* body, size_t size) {
  ShotReport report;
  if (size != SHOT_REPORT_SIZE || !DecodeShotReport(body, size, report)) return Drop(m, Offence::MALFORMED, "closed: malformed shot report");
  if (!running_ || m.seat < 0 || !m.bound || current_.phase != PHASE_BALLS_MOVING)
    return Ignore(m, "shot report out of phase");
  Seat& seat = seats_[m.seat];
  if (seat.reported) return Ignore(m, "second shot report");
  seat.reported = true;
  seat.report = report;
  // A report that comes before the server's own result is checked with it.
  if (simulating_) return;
  CheckReport(m.seat);
  RuleWhenComplete();
}

void Table::CheckReport(int seatIndex) {
  Seat& seat = seats_[seatIndex];
  const ReportComparison c = CompareReport(seat.report, shot_);
  if (c.verdict == ReportVerdict::MATCHES) return;
  ++counters_.desyncs;
  ++seat.desyncs;
  Member* m = SeatMember(seatIndex);
  const char* what = c.verdict == ReportVerdict::INCONSISTENT ? "shot report contradicts itself" : "shot report differs";
  if (m) Log(*m, what, c.detail.c_str());
  else log_.Write("table %d seat %d: %s: %s", setup_.index, seatIndex, what, c.detail.c_str());
  log_.Write("table %d   client layout %s", setup_.index, FormatLayout(seat.report.placements, SHOT_REPORT_BALLS).c_str());
  log_.Write("table %d   server layout %s", setup_.index, FormatLayout(shot_.after, SHOT_REPORT_BALLS).c_str());
  if (m && seat.desyncs == kDesyncNotice)
    SendTo(*m, SystemText(GbkText("你的游戏画面与服务器不一致，请确认使用的是正式版本")));
}

void Table::RuleWhenComplete() {
  if (simulating_) return;
  const Member* a = SeatMember(0);
  const Member* b = SeatMember(1);
  const bool allIn = (!a || seats_[0].reported) && (!b || seats_[1].reported);
  if (!allIn) return;
  if (a && b && SameResult(seats_[0].report, seats_[1].report) && CompareReport(seats_[0].report, shot_).verdict ==
                                                                      ReportVerdict::DIFFERS)
    log_.Write("table %d: both shot reports agree with each other and differ from the server's result", setup_.index);
  Rule();
}

void Table::CountTimeout(int seat) {
  Seat& s = seats_[seat];
  ++s.timeouts;
  if (Member* m = SeatMember(seat)) {
    SendTo(*m, wire::Frame(MSG_TIMEOUT, EncodeTimeoutNotice({int8_t(std::min(s.timeouts, 127)),
                                                             int8_t(setup_.timeoutLimit)})));
  }
  if (s.timeouts > setup_.timeoutLimit) s.losesOnTimeouts = true;
}

void Table::OnTimeout(Member& m) {
  // The client sends it right after its forced placement or shot, when the
  // table may already have moved on to the shot in play.
  if (!IsStriker(m)) return Ignore(m, "time-out out of turn");
  CountTimeout(m.seat);
}

void Table::OnConcede(Member& m) {
  if (!IsStriker(m) || (current_.phase != PHASE_BALL_IN_HAND && current_.phase != PHASE_AIMING) ||
      !current_.concedeAllowed)
    return Ignore(m, "concede not allowed");
  current_ = judge_.Concede(current_);
  SendSnapshotAll(current_);
  SetTurnDeadline();
}

void Table::OnGiveUp(Member& m) {
  if (!IsStriker(m) || current_.phase == PHASE_BALLS_MOVING) return Ignore(m, "give-up out of turn");
  const int own = m.seat;
  const int other = 1 - own;
  // Checked with the numbers the client was shown.
  if (!judge_.MayGiveUp(current_, uint8_t(own)))
    return Ignore(m, "give-up while the frame can still be won");
  Log(m, "gave up");
  EndFrame(uint8_t(other), END_GIVE_UP, current_);
}

// --- the frame ----------------------------------------------------------------

void Table::TryStart() {
  if (running_) return;
  const Member* a = SeatMember(0);
  const Member* b = SeatMember(1);
  if (a && b && a->ready && b->ready) StartFrame();
}

void Table::StartFrame() {
  const uint8_t breaker = nextBreaker_ < 0 ? uint8_t(lot_() & 1) : uint8_t(nextBreaker_);
  nextBreaker_ = 1 - breaker;
  running_ = true;
  simulating_ = false;
  for (Seat& s : seats_) {
    s.timeouts = 0;
    s.desyncs = 0;
    s.reported = false;
    s.losesOnTimeouts = false;
  }
  log_.Write("table %d: frame starts, %s against %s, seat %d breaks", setup_.index, GbkToUtf8(SeatName(0)).c_str(),
             GbkToUtf8(SeatName(1)).c_str(), breaker);
  // A start makes a client keep its session; one not yet bound could then
  // never bind, so it sees the frame as a watcher without this message.
  const SharedFrame start = wire::Frame(MSG_MATCH_START, nullptr, 0);
  for (const Member& m : members_)
    if (m.bound) SendTo(m, start);
  SendAll(wire::RoomFrame(ROOM_READY, 3, ""));
  TableSnapshot reset;
  reset.phase = PHASE_RESET;
  reset.recordSize = int32_t(SnapshotBodySize(PHASE_RESET, 0));
  SendSnapshotAll(reset);

  current_ = judge_.StartFrame(breaker);
  SendSnapshotAll(current_);
  SetTurnDeadline();
}

void Table::SetTurnDeadline() {
  deadline_ = clock_.TickCount() +
              (current_.phase == PHASE_BALL_IN_HAND ? kBallInHandDeadlineMs : kAimingDeadlineMs);
}

void Table::Rule() {
  for (int seat = 0; seat < 2; ++seat)
    if (SeatMember(seat) && !seats_[seat].reported)
      log_.Write("table %d: seat %d sent no shot report in time", setup_.index, seat);
  ApplyRuling(judge_.RuleShot(current_, shot_));
}

void Table::ApplyRuling(const Ruling& ruling) {
  if (ruling.endedBreak >= 50) {
    char text[64];
    std::snprintf(text, sizeof text, GbkText("%s 单杆 %d 分"), SeatName(ruling.endedBreakSeat & 1).c_str(),
                  ruling.endedBreak);
    SendAll(SystemText(text));
  }
  if (ruling.blackRespotted) SendAll(SystemText(GbkText("黑球重置")));
  for (int seat = 0; seat < 2; ++seat) {
    if (!seats_[seat].losesOnTimeouts) continue;
    const std::string text = SeatName(seat) + GbkText("超时次数过多，本局判负");
    SendAll(SystemText(text));
    return EndFrame(uint8_t(1 - seat), END_WIN, ruling.next);
  }
  if (ruling.frameOver) return EndFrame(ruling.winner, END_WIN, ruling.next);
  current_ = ruling.next;
  // Stray messages from a client's timers are normal around a change of
  // turn: the count of ignored ones starts again with every ruling.
  for (Member& m : members_) m.ignored = 0;
  SendSnapshotAll(current_);
  SetTurnDeadline();
}

void Table::TimeFoul() {
  const int seat = current_.striker;
  log_.Write("table %d: seat %d let the turn run out", setup_.index, seat);
  if (seat <= 1) CountTimeout(seat);
  ApplyRuling(judge_.RuleTimeFoul(current_));
}

void Table::EndFrame(uint8_t winner, uint8_t endKind, const TableSnapshot& base) {
  const bool noWinner = winner == kNoWinner;
  const uint8_t loser = noWinner ? kNoWinner : uint8_t(1 - winner);
  const std::string names[2] = {SeatName(0), SeatName(1)};
  int32_t change[2] = {};
  PlayerTally tallies[2];
  for (int seat = 0; seat < 2; ++seat) {
    const FrameOutcome outcome = seat == winner          ? FrameOutcome::WIN
                                 : endKind == END_ESCAPE ? FrameOutcome::ESCAPE
                                                         : FrameOutcome::LOSS;
    change[seat] = ScoreChange(outcome);
    tallies[seat] = statistics_.Record(names[seat], outcome);
  }
  running_ = false;
  simulating_ = false;
  ++counters_.framesPlayed;
  if (noWinner) {
    // The result of message 24 always names a winner, and a client refuses
    // one outside the seats: the watchers learn the end from the players'
    // records, the end of the match and the leave notices.
    log_.Write("table %d: frame over with no winner: both players left, %d:%d", setup_.index, base.scores[0],
               base.scores[1]);
    SendAll(SystemText(GbkText("双方都已离开，本局没有胜者")));
  } else {
    TableSnapshot s = base;
    s.phase = PHASE_GAME_OVER;
    s.ballCount = table::kBallCount;
    s.recordSize = int32_t(SnapshotBodySize(PHASE_GAME_OVER, table::kBallCount));
    if (endKind != END_WIN) s.events = 0;
    s.result = GameResult{winner, loser, endKind, 0, {tallies[0].score, tallies[1].score, change[0], change[1]}};
    log_.Write("table %d: frame over, seat %d wins (end kind %d), %d:%d", setup_.index, winner, endKind, s.scores[0],
               s.scores[1]);
    SendSnapshotAll(s);
  }
  for (int seat = 0; seat < 2; ++seat)
    SendAll(wire::RoomFrame(ROOM_PLAYER, 6, FormatStatsUpdate(names[seat], tallies[seat])));
  SendAll(wire::Frame(MSG_MATCH_END, nullptr, 0));
  for (Member& m : members_) m.ready = false;
  current_ = TableSnapshot{};
  // Nothing is left to come back to.
  ReleaseHeldSeats();
  // The list puts every state back to seated and not ready, which brings the
  // start button back. After an escape it follows the leave notice instead.
  if (endKind != END_ESCAPE) SendAll(PlayerList());
}

void Table::Depart(Member& m, bool mayReturn) {
  const bool seated = m.bound && m.seat >= 0;
  const ConnId conn = m.conn;
  const std::string name = m.name;
  if (seated && running_ && mayReturn) return HoldSeat(m);
  if (seated && running_) {
    // Leaving a running frame is an escape: the other side wins at once.
    const int seat = m.seat;
    SendAll(wire::RoomFrame(ROOM_PLAYER, 3, name), conn);
    TableSnapshot base = current_;
    m.greeted = false;  // receives nothing more
    EndFrame(seats_[1 - seat].gone ? kNoWinner : uint8_t(1 - seat), END_ESCAPE, base);
  }
  if (seated) seats_[m.seat] = Seat{};
  const bool bound = m.bound;
  members_.erase(std::remove_if(members_.begin(), members_.end(), [conn](const Member& x) { return x.conn == conn; }),
                 members_.end());
  if (bound) SendAll(wire::RoomFrame(ROOM_LEAVE, 0, name));
  // After a frame the list puts every state back to seated, not ready.
  if (seated) SendAll(PlayerList());
}

void Table::Poll() {
  const uint32_t now = clock_.TickCount();
  SettleHeldSeats(now);
  // While the shot is re-simulated its deadline is not known yet.
  if (running_ && !simulating_ && TickReached(now, deadline_)) {
    if (current_.phase == PHASE_BALLS_MOVING) Rule();
    else TimeFoul();
  }
  for (size_t i = 0; i < members_.size(); ++i) {
    Member& m = members_[i];
    if (!m.greeted && TickReached(now, m.connectedAt + kGreetingTimeoutMs)) {
      Drop(m, Offence::NO_GREETING, "closed: no greeting in time");
      return;  // the list changed; the next poll sees the rest
    }
    if (m.greeted && !m.bound && TickReached(now, m.connectedAt + kUnboundTimeoutMs)) {
      Log(m, "closed: never bound a name");
      SendError(m, "你长时间没有开始游戏，连接已断开");
      return;
    }
  }
}
