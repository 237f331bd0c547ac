// The table's exchange with two seated clients and a watcher, over real
// sockets on 127.0.0.1, from the greeting to the end of a frame.
#include <gtest/gtest.h>

#include "client/net/ChatRecord.h"
#include "client/net/RefereeEvent.h"
#include "client/table/BallTable.h"
#include "platform/ByteReader.h"
#include "platform/Gbk.h"
#include "tests/server/ServerHarness.h"

namespace {

// What a client's own simulation makes of a shot from a snapshot's layout.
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

std::vector<uint8_t> PointBody(int32_t x, int32_t y) { return EncodeTablePoint({x, y}); }

// Two players bound and seated, the frame started.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Started());
    for (Peer* p : {&alice, &bob}) {
      ASSERT_TRUE(p->Connected());
      p->Greet();
      ASSERT_TRUE(p->Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
    }
    alice.Ready("Alice");
    ASSERT_TRUE(alice.Until([](const Received& r) { return r.IsRoom(ROOM_READY, 1); }));
    bob.Ready("Bob");
    for (Peer* p : {&alice, &bob}) {
      auto start = p->UntilSnapshot(PHASE_BALL_IN_HAND);
      ASSERT_TRUE(start);
      first = start->Snapshot();
    }
    striker = first.striker == 0 ? &alice : &bob;
    other = first.striker == 0 ? &bob : &alice;
  }

  // Places the cue ball where the snapshot put it and plays `shot`.
  TableSnapshot PlaceAndShoot(const ShotParams& shot) {
    const BallPlacement cue = first.placements[0];
    striker->Send(MSG_CUEBALL_PLACED, PointBody(cue.x, cue.y));
    auto aiming = other->UntilSnapshot(PHASE_AIMING);
    EXPECT_TRUE(aiming);
    striker->Send(MSG_SHOT, EncodeShot(shot));
    auto moving = other->UntilSnapshot(PHASE_BALLS_MOVING);
    EXPECT_TRUE(moving);
    return moving ? moving->Snapshot() : TableSnapshot{};
  }

  // A frame that every client hears in the same order: the chat echo comes
  // after everything the server sent before it.
  void Sync(Peer& p) {
    server.Advance(1000);  // one chat token
    p.Send(MSG_CHAT, EncodeChat(0, "sync"));
    ASSERT_TRUE(p.UntilId(MSG_CHAT));
  }

  static bool HasSnapshot(const std::vector<Received>& seen, uint8_t phase) {
    for (const Received& r : seen)
      if (r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase == phase) return true;
    return false;
  }

  TestServer server;
  Peer alice{server.Port()};
  Peer bob{server.Port()};
  TableSnapshot first;
  Peer* striker = nullptr;
  Peer* other = nullptr;
  const ShotParams breakShot{560, 190, 0, 0, 80, 0};
};

TEST(ServerGreeting, ListsThePlayersAndRefusesAWrongGreeting) {
  TestServer server;
  Peer good(server.Port());
  good.Greet();
  auto list = good.Next();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->IsRoom(ROOM_TABLE, 2));

  Peer bad(server.Port());
  bad.SendPayload({130, 0, '4', '0', '1', '`', 'C', 'V', 'R', '`', '1'});
  auto error = bad.Next();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->id, MSG_SERVER_ERROR);
  EXPECT_EQ(DecodeZeroTerminatedText(error->body.data(), error->body.size()), GbkText("版本不兼容"));
  // Kept open for the client's error box, then closed.
  EXPECT_FALSE(bad.Closed(200));
  server.Advance(Table::kErrorLingerMs);
  EXPECT_TRUE(bad.Closed());
}

// A planned seat is listed from the start so that its player finds itself,
// but marked away (the record's last field) until that player binds, and
// again once it left: a client then shows the seat as waiting, not taken.
TEST(ServerBinding, AKeptSeatIsListedAwayUntilItsPlayerIsThere) {
  ServerConfig config;
  config.plan = {{"Alice", "Bob"}};
  TestServer server(config);
  // The last field of the named player's record in a list.
  auto awayField = [](const std::string& list, const std::string& name) {
    const std::vector<std::string> f = SplitText(list, '`');
    for (size_t at = 0; at + 16 <= f.size(); at += 16)
      if (f[at] == name) return f[at + 15];
    return std::string("unlisted");
  };
  auto isList = [](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); };
  Peer alice(server.Port());
  alice.Greet();
  auto first = alice.Until(isList);
  ASSERT_TRUE(first);
  EXPECT_EQ(awayField(first->Text(1), "Alice"), "1");
  EXPECT_EQ(awayField(first->Text(1), "Bob"), "1");

  Peer bob(server.Port());
  bob.Greet();
  bob.Ready("Bob");
  auto joined = alice.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 4); });
  ASSERT_TRUE(joined);
  EXPECT_EQ(awayField(joined->Text(1), "Bob"), "0") << "there now";

  bob.Close();
  auto after = alice.Until(isList);
  ASSERT_TRUE(after);
  EXPECT_EQ(awayField(after->Text(1), "Bob"), "1") << "gone again, the seat still kept";
}

TEST(ServerBinding, SeatsPlayersAndRefusesClashingNames) {
  TestServer server;
  Peer alice(server.Port()), watcher(server.Port());
  alice.Greet();
  watcher.Greet();
  ASSERT_TRUE(watcher.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
  alice.Ready("Alice");
  // Its own record comes back in a list, seated, ready, at seat 0.
  auto list = alice.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2) && r.Text(1).size() > 0; });
  ASSERT_TRUE(list);
  EXPECT_EQ(list->Text(1), "Alice`1001`0`0``0`0`0`0`0`0`0`143`0`1`0");
  auto joined = watcher.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 4); });
  ASSERT_TRUE(joined);
  auto ready = watcher.Until([](const Received& r) { return r.IsRoom(ROOM_READY, 1); });
  ASSERT_TRUE(ready);
  EXPECT_EQ(ready->Text(1), "Alice");

  struct Case {
    const char* name;
    const char* error;  // UTF-8
  };
  const Case cases[] = {
      {"Alice", "该昵称已在本桌使用"},   // taken
      {"Ali", "该昵称已在本桌使用"},     // a prefix of a name in use
      {"Alice2", "该昵称已在本桌使用"},  // begins with a name in use
      {"", "昵称无效"},
      {"Bo b", "昵称无效"},
      {"Bo`b", "昵称无效"},
      {"ThisNameIsMuchLongerThanThirtyOneBytes", "昵称无效"},
  };
  for (const Case& c : cases) {
    Peer p(server.Port());
    p.Greet();
    p.Ready(c.name);
    auto error = p.UntilId(MSG_SERVER_ERROR);
    ASSERT_TRUE(error) << c.name;
    EXPECT_EQ(DecodeZeroTerminatedText(error->body.data(), error->body.size()), GbkText(c.error)) << c.name;
  }
}

TEST_F(FrameTest, StartReachesEveryoneInOrder) {
  // Both saw 17, 112/3 and phase 2 before the first phase 3.
  for (Peer* p : {&alice, &bob}) {
    std::vector<int> order;
    for (const Received& r : p->Seen()) {
      if (r.id == MSG_MATCH_START) order.push_back(17);
      if (r.IsRoom(ROOM_READY, 3)) order.push_back(1123);
      if (r.id == MSG_TABLE_SNAPSHOT) order.push_back(240 + r.Snapshot().phase);
    }
    EXPECT_EQ(order, (std::vector<int>{17, 1123, 242, 243}));
  }
  EXPECT_EQ(first.events, EVENT_GAME_STARTED);
  EXPECT_EQ(first.target, 7);
  EXPECT_EQ(first.pointsRemaining, 147);
  EXPECT_EQ(first.placements[0].onTable, 1);
  EXPECT_TRUE(BallTable::IsInD({first.placements[0].x, first.placements[0].y}));
  EXPECT_EQ(first.recordSize, 308);
}

TEST_F(FrameTest, ShotIsRelayedReplayedAndRuledAfterBothReports) {
  striker->ClearSeen();
  // Cue-ball glide and aim reach the other side only.
  striker->Send(MSG_CUEBALL_MOVE, PointBody(130, 180));
  auto glide = other->UntilId(MSG_CUEBALL_MOVE);
  ASSERT_TRUE(glide);
  EXPECT_EQ(glide->body, PointBody(130, 180));

  const ShotParams tampered{560, 190, 30, 30, 250, 90};
  const TableSnapshot moving = PlaceAndShoot(tampered);
  // The others play the corrected shot.
  EXPECT_EQ(moving.shotInPlay, SanitizeShot(tampered));
  EXPECT_EQ(moving.events, 0);
  EXPECT_EQ(moving.recordSize, 332);
  Sync(*striker);
  EXPECT_FALSE(HasSnapshot(striker->Seen(), PHASE_AIMING));
  EXPECT_FALSE(HasSnapshot(striker->Seen(), PHASE_BALLS_MOVING));
  for (const Received& r : striker->Seen()) EXPECT_NE(r.id, MSG_CUEBALL_MOVE);

  const ShotReport report = PlayLocally(moving, moving.shotInPlay);
  striker->Send(MSG_SHOT_REPORT, EncodeShotReport(report));
  Sync(*striker);
  EXPECT_FALSE(HasSnapshot(striker->Seen(), PHASE_AIMING)) << "ruled before the second report";
  other->Send(MSG_SHOT_REPORT, EncodeShotReport(report));
  for (Peer* p : {&alice, &bob}) {
    auto ruling = p->Until([](const Received& r) {
      return r.id == MSG_TABLE_SNAPSHOT && (r.Snapshot().phase == PHASE_AIMING || r.Snapshot().phase == PHASE_BALL_IN_HAND);
    });
    ASSERT_TRUE(ruling);
    const TableSnapshot next = ruling->Snapshot();
    EXPECT_EQ(next.shotCount, 1);
    for (int i = 1; i < 22; ++i) EXPECT_EQ(next.placements[i], report.placements[i]) << "ball " << i;
  }
  const TableCounters counters = server.Counters();
  EXPECT_EQ(counters.shotsSimulated, 1u);
  EXPECT_EQ(counters.clampedShots, 1u);
  EXPECT_EQ(counters.desyncs, 0u);
}

TEST_F(FrameTest, DifferingReportIsCountedAndTheDeadlineRules) {
  const TableSnapshot moving = PlaceAndShoot(breakShot);
  ShotReport report = PlayLocally(moving, breakShot);
  ShotReport wrong = report;
  wrong.placements[0].x += 3;
  other->Send(MSG_SHOT_REPORT, EncodeShotReport(wrong));
  // The striker never reports: the deadline decides, with the server's layout.
  Sync(*other);
  EXPECT_EQ(server.Phase(), PHASE_BALLS_MOVING);
  // The deadline counts from the server's own result.
  ASSERT_TRUE(server.WaitSimulated());
  server.Advance(60000);
  auto ruling = other->Until([](const Received& r) {
    return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase != PHASE_BALLS_MOVING;
  });
  ASSERT_TRUE(ruling);
  EXPECT_EQ(ruling->Snapshot().placements[0], report.placements[0]);
  EXPECT_EQ(server.Counters().desyncs, 1u);
  EXPECT_TRUE(server.Logged("shot report differs: ball 0"));
  EXPECT_TRUE(server.Logged("server layout"));
}

TEST_F(FrameTest, ADropAfterTheOtherReportAndTheResultRulesAtOnce) {
  const TableSnapshot moving = PlaceAndShoot(breakShot);
  other->Send(MSG_SHOT_REPORT, EncodeShotReport(PlayLocally(moving, breakShot)));
  Sync(*other);
  ASSERT_TRUE(server.WaitSimulated());
  EXPECT_EQ(server.Phase(), PHASE_BALLS_MOVING) << "the striker's report is still to come";
  // The striker's connection drops: nothing more can come from that seat,
  // so the table rules without waiting for the deadline (no time passes).
  striker->Close();
  auto ruling = other->Until([](const Received& r) {
    return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase != PHASE_BALLS_MOVING;
  });
  ASSERT_TRUE(ruling);
  EXPECT_EQ(server.Counters().desyncs, 0u);
}

TEST_F(FrameTest, OutOfTurnMessagesAreIgnored) {
  // The other seat tries to place, aim and shoot: nothing moves.
  other->Send(MSG_CUEBALL_PLACED, PointBody(120, 192));
  other->Send(MSG_SHOT, EncodeShot(breakShot));
  other->Send(MSG_SHOT_REPORT, std::vector<uint8_t>(SHOT_REPORT_SIZE, 0));
  Sync(*other);
  EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);
  EXPECT_EQ(server.Counters().ignoredMessages, 3u);
  // The striker may not shoot before placing.
  striker->Send(MSG_SHOT, EncodeShot(breakShot));
  Sync(*striker);
  EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);
}

TEST_F(FrameTest, RefusedPlacementsAnswerOnlyTheStrikerAndCountAsIgnored) {
  // An illegal placement (outside the D) gives the striker ball in hand
  // again; the others never left it and hear nothing.
  striker->Send(MSG_CUEBALL_PLACED, PointBody(400, 100));
  auto again = striker->UntilSnapshot(PHASE_BALL_IN_HAND);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Snapshot().events, 0);
  other->ClearSeen();
  Sync(*other);
  EXPECT_FALSE(HasSnapshot(other->Seen(), PHASE_BALL_IN_HAND));

  // Repeated, they are ignored messages like any other: the sender is
  // closed in the end, with a few log lines rather than one per message.
  for (int sent = 1; sent <= Table::kIgnoredLimit;) {
    int batch = 0;
    for (; batch < 50 && sent <= Table::kIgnoredLimit; ++batch, ++sent)
      striker->Send(MSG_CUEBALL_PLACED, PointBody(400, 100));
    // Each is answered; the last one closes the sender after its answer.
    for (int i = 0; i < batch; ++i) ASSERT_TRUE(striker->UntilSnapshot(PHASE_BALL_IN_HAND)) << sent;
    server.Advance(2000);  // the frame rate limit lets the next batch through
  }
  EXPECT_TRUE(striker->Closed());
  EXPECT_TRUE(server.Logged("too many messages out of turn")) << server.Log();
  const std::string log = server.Log();
  size_t lines = 0;
  for (size_t at = log.find("placement refused"); at != std::string::npos; at = log.find("placement refused", at + 1))
    ++lines;
  EXPECT_LE(lines, 4u) << log;
  EXPECT_GE(server.Counters().ignoredMessages, uint64_t(Table::kIgnoredLimit));
  // The other player saw no snapshot of it, only the end of the frame.
  auto over = other->UntilSnapshot(PHASE_GAME_OVER);
  ASSERT_TRUE(over);
  EXPECT_FALSE(HasSnapshot(other->Seen(), PHASE_BALL_IN_HAND));
}

TEST_F(FrameTest, TwoAgreeingLiesAreLoggedAsDifferingFromTheServer) {
  const TableSnapshot moving = PlaceAndShoot(breakShot);
  ShotReport lie = PlayLocally(moving, breakShot);
  lie.placements[0].x += 5;
  striker->Send(MSG_SHOT_REPORT, EncodeShotReport(lie));
  other->Send(MSG_SHOT_REPORT, EncodeShotReport(lie));
  ASSERT_TRUE(other->Until([](const Received& r) {
    return r.id == MSG_TABLE_SNAPSHOT && r.Snapshot().phase != PHASE_BALLS_MOVING;
  }));
  EXPECT_EQ(server.Counters().desyncs, 2u);
  // What is known is that both reports differ from the server's result, not
  // whose physics is at fault.
  EXPECT_TRUE(server.Logged("both shot reports agree with each other and differ from the server's result"))
      << server.Log();
  EXPECT_FALSE(server.Logged("physics differ"));
}

TEST_F(FrameTest, HungStrikerLosesTheTurnAndTooManyTimeOutsLoseTheFrame) {
  // No placement in time: a time foul, the turn passes, the striker is told.
  server.Advance(Table::kBallInHandDeadlineMs);
  auto warning = striker->UntilId(MSG_TIMEOUT);
  ASSERT_TRUE(warning);
  TimeoutNotice notice;
  ASSERT_TRUE(DecodeTimeoutNotice(warning->body.data(), warning->body.size(), notice));
  EXPECT_EQ(notice, (TimeoutNotice{1, 3}));
  auto foul = other->Until([](const Received& r) { return r.id == MSG_TABLE_SNAPSHOT; });
  ASSERT_TRUE(foul);
  EXPECT_TRUE(foul->Snapshot().events & EVENT_0x100);
  EXPECT_EQ(foul->Snapshot().scores[1 - first.striker], 4);  // the penalty goes to the other side
  EXPECT_NE(foul->Snapshot().striker, first.striker);

  // The new striker's client reports three more forced actions: the frame is lost.
  Peer* late = other;
  for (int i = 0; i < 3; ++i) late->Send(MSG_TIMEOUT);
  Sync(*late);
  server.Advance(Table::kBallInHandDeadlineMs);
  auto over = striker->UntilSnapshot(PHASE_GAME_OVER);
  ASSERT_TRUE(over);
  EXPECT_EQ(over->Snapshot().result.winner, first.striker);
  EXPECT_EQ(over->Snapshot().result.endKind, END_WIN);
  EXPECT_TRUE(striker->UntilId(MSG_MATCH_END));
  EXPECT_TRUE(striker->Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); }));
}

TEST_F(FrameTest, LeavingARunningFrameIsAnEscape) {
  Peer watcher(server.Port());
  watcher.Greet();
  // A late joiner gets the list and the frame as it stands.
  auto list = watcher.Until([](const Received& r) { return r.IsRoom(ROOM_TABLE, 2); });
  ASSERT_TRUE(list);
  auto now = watcher.Next();
  ASSERT_TRUE(now);
  EXPECT_EQ(now->Snapshot().phase, PHASE_BALL_IN_HAND);
  EXPECT_EQ(now->Snapshot().events, 0);

  const int escaper = first.striker;
  Peer* stays = other;
  striker->Close();
  std::vector<std::string> sequence;
  auto offline = stays->Until([](const Received& r) { return r.IsRoom(ROOM_PLAYER, 3); });
  ASSERT_TRUE(offline);
  sequence.push_back("offline " + offline->Text(1));
  // The seat is held for a return; once the grace has run out the frame is lost.
  EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);
  server.Advance(Table::kReconnectGraceMs);
  while (auto r = stays->Next()) {
    if (r->id == MSG_TABLE_SNAPSHOT) {
      const TableSnapshot s = r->Snapshot();
      sequence.push_back("phase " + std::to_string(s.phase) + " kind " + std::to_string(s.result.endKind));
      EXPECT_EQ(s.result.winner, 1 - escaper);
      EXPECT_EQ(s.result.values[escaper], -20);
      EXPECT_EQ(s.result.values[1 - escaper], 10);
    }
    if (r->IsRoom(ROOM_PLAYER, 6)) sequence.push_back("stats");
    if (r->id == MSG_MATCH_END) sequence.push_back("end");
    if (r->IsRoom(ROOM_LEAVE, 0)) sequence.push_back("left " + r->Text(1));
    if (r->IsRoom(ROOM_TABLE, 2)) break;
  }
  const std::string name = escaper == 0 ? "Alice" : "Bob";
  EXPECT_EQ(sequence, (std::vector<std::string>{"offline " + name, "phase 6 kind 1", "stats", "stats", "end",
                                                "left " + name}));
  EXPECT_TRUE(watcher.UntilSnapshot(PHASE_GAME_OVER));
}

TEST_F(FrameTest, ChatIsRewrittenEchoedAndRateLimited) {
  Peer watcher(server.Port());
  watcher.Greet();
  ASSERT_TRUE(watcher.UntilSnapshot(PHASE_BALL_IN_HAND));
  std::vector<uint8_t> spoofed = EncodeChat(4242, "hello");
  striker->Send(MSG_CHAT, spoofed);
  for (Peer* p : {&alice, &bob, &watcher}) {
    auto line = p->UntilId(MSG_CHAT);
    ASSERT_TRUE(line);
    ChatRecord r;
    ASSERT_TRUE(DecodeChat(line->body.data(), line->body.size(), r));
    EXPECT_EQ(r.sender, first.striker == 0 ? 1001 : 1002);
    EXPECT_STREQ(r.text, "hello");
  }
  // A burst of five passes; the sixth is dropped with one warning.
  for (int i = 0; i < 6; ++i) striker->Send(MSG_CHAT, EncodeChat(0, "again"));
  auto warning = striker->UntilId(MSG_SYSTEM_TEXT);
  ASSERT_TRUE(warning);
  EXPECT_EQ(DecodeSystemText(warning->body.data(), warning->body.size()), GbkText("你聊天太快，请歇息一下再发"));
  int lines = 0;
  for (const Received& r : striker->Seen()) lines += r.id == MSG_CHAT;
  EXPECT_EQ(lines, 5);  // the first line and four of the burst: the bucket held five
}

TEST_F(FrameTest, GiveUpIsRefusedWhileTheFrameCanBeWon) {
  striker->Send(MSG_GIVE_UP);
  striker->Send(MSG_CONCEDE_SHOT);  // no foul to hand back
  Sync(*striker);
  EXPECT_EQ(server.Phase(), PHASE_BALL_IN_HAND);
  EXPECT_EQ(server.Counters().ignoredMessages, 2u);
}

}  // namespace
