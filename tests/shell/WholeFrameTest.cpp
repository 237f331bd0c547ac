// A whole frame played by the real Cuevora program (a child process, SDL's
// dummy drivers, scripted mouse input) against a server scripted by the test
// on 127.0.0.1: join, ready and start, ball in hand, a shot, a foul ruled and
// shown, the other player's shots, a conceded shot, a shot forced by the turn
// clock, the end of the game with its result panel, leaving. Every report the
// program sends is checked byte for byte against the client physics; the
// game it recorded then plays back to the frame's final layout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/GameMessages.h"
#include "client/net/GameResult.h"
#include "client/net/RoomMessages.h"
#include "client/net/TableSnapshot.h"
#include "client/table/BallTable.h"
#include "platform/Gbk.h"
#include "tests/shell/ChildProgram.h"
#include "tests/shell/LoopbackServer.h"
#include "tests/shell/TestHooks.h"
#include "tests/support/TextFile.h"

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int kTableX = 28, kTableY = 105;  // the table's origin in the window
constexpr size_t kGreetingSize = 15;

std::string Record(const std::string& name, int userId, int seat, bool ready) {
  return name + "`" + std::to_string(userId) + "`0`100``10`0`0`5`3`1`0`12`" + std::to_string(seat) + "`" +
         (ready ? "1" : "0") + "`0";
}

Bytes Room(uint8_t id, uint8_t subCode, const std::string& text) {
  Bytes body = {subCode};
  LoopbackServer::Append(body, Bytes(text.begin(), text.end()));
  return LoopbackServer::Frame(id, body);
}

struct Layout {
  BallPlacement balls[22];
};

Layout Racked() {
  BallTable t;
  t.Rack();
  Layout l;
  t.GetPlacements(l.balls, 22);
  return l;
}

// What the client physics gives for the shot from the layout.
ShotReport Play(const Layout& from, const ShotParams& shot) {
  BallTable t;
  t.SetPlacements(from.balls, 22);
  t.Strike(shot);
  while (t.Step()) {
  }
  ShotReport report;
  t.GetPlacements(report.placements, 22);
  report.outcome = t.outcome;
  return report;
}

Layout After(const ShotReport& report) {
  Layout l;
  for (int i = 0; i < 22; ++i) l.balls[i] = report.placements[i];
  return l;
}

TableSnapshot Snapshot(uint8_t phase, uint8_t striker, const Layout& layout) {
  TableSnapshot s;
  s.phase = phase;
  s.ballCount = 22;
  for (int i = 0; i < 22; ++i) s.placements[i] = layout.balls[i];
  s.striker = striker;
  s.target = 7;  // a red
  s.pointsRemaining = 147;
  s.recordSize = int32_t(SnapshotBodySize(phase, 22));
  return s;
}

Bytes Frame(const TableSnapshot& s) { return LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, EncodeTableSnapshot(s)); }

// The server side: reads the program's frames as they come.
class ScriptedServer {
 public:
  uint16_t Port() const { return server_.Port(); }
  bool Greeted() {
    if (!ServerReads(server_, kGreetingSize)) return false;
    consumed_ = kGreetingSize;
    return true;
  }
  void Send(const Bytes& frame) { server_.Write(frame); }

  // The body of the next frame with this id (others are kept in Seen());
  // false when none came within timeoutMs or the program closed.
  bool Await(uint8_t id, Bytes& body, int timeoutMs = 60000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      while (consumed_ + 5 <= server_.Received().size()) {
        const Bytes& r = server_.Received();
        const size_t length = size_t(r[consumed_ + 2]) << 8 | r[consumed_ + 3];
        if (length < 5 || consumed_ + length > r.size()) break;
        const uint8_t got = r[consumed_ + 4];
        Bytes b(r.begin() + long(consumed_ + 5), r.begin() + long(consumed_ + length));
        consumed_ += length;
        if (got != MSG_AIM_MOVE && got != MSG_CUEBALL_MOVE) seen_.push_back(got);
        if (got == id) {
          body = std::move(b);
          return true;
        }
      }
      if (std::chrono::steady_clock::now() > deadline) return false;
      if (server_.Poll()) closed_ = true;
      if (closed_ && consumed_ + 5 > server_.Received().size()) return false;
      pollfd none{};
      ::poll(&none, 0, 10);
    }
  }
  // Whether the program closed its connection within timeoutMs.
  bool Closed(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!closed_ && std::chrono::steady_clock::now() < deadline) {
      if (server_.Poll()) closed_ = true;
      pollfd none{};
      ::poll(&none, 0, 10);
    }
    return closed_;
  }
  // Ids of the frames seen so far, aim and cue-ball moves left out.
  const std::vector<uint8_t>& Seen() const { return seen_; }

 private:
  LoopbackServer server_;
  size_t consumed_ = 0;
  bool closed_ = false;
  std::vector<uint8_t> seen_;
};

std::string LayoutText(const Layout& l) {
  std::string out;
  for (const BallPlacement& b : l.balls)
    out += std::to_string(b.x) + ' ' + std::to_string(b.y) + ' ' + std::to_string(b.onTable) + '\n';
  return out;
}

std::set<fs::path> Recordings(const fs::path& folder) {
  std::set<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".cvr") out.insert(e.path());
  return out;
}

// A click at a window point.
std::string Click(int x, int y) {
  const std::string at = std::to_string(x) + ' ' + std::to_string(y) + '\n';
  return "move " + at + "wait 100\ndown " + at + "up " + at;
}

class WholeFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cuevora_frame_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // A failed run keeps its screens and files to look at, as does any run
  // with CUEVORA_KEEP_TEST_FILES set.
  void TearDown() override {
    if (!HasFailure() && !std::getenv("CUEVORA_KEEP_TEST_FILES")) fs::remove_all(dir);
    else std::printf("files kept in %s\n", dir.c_str());
  }

  fs::path Script(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return p;
  }

  fs::path dir;
};

TEST_F(WholeFrame, PlayedAgainstAScriptedServerThenReplayed) {
  SKIP_WITHOUT_TEST_HOOKS();
  ScriptedServer server;
  const fs::path folder = fs::path(ProgramDir()) / "VideoReccord";
  const std::set<fs::path> before = Recordings(folder);
  const fs::path foul = dir / "foul.png", end = dir / "end.png", history = dir / "history.txt",
                 shown = dir / "shown.txt";
  // The program's side. A first start opens the help over the table: the
  // click on its close button shuts it (and lands on the bare table when it
  // is not open). The top bar's record button records the game.
  const fs::path script = Script(
      "frame.txt", "wait 1500\n" + Click(648, 467) + "wait 200\n" + Click(635, 10) + "wait 200\n" +
                       Click(380, 537) +  // Start
                       "until-turn\n" + Click(kTableX + 130, kTableY + 225) +  // the cue ball in the D
                       "wait 200\nmove 528 405\nwait 100\ndown 528 405\nwait 500\nup 528 405\n"  // aim, strike
                       "until-phase 5\nuntil-stopped\n"
                       "until-turn\nwait 300\nscreen " + foul.string() + "\n" +
                       Click(490, 537) +  // hand the shot back; at our next turn nothing,
                       // the clock plays the shot
                       "until-phase 6\nwait 2500\nscreen " + end.string() + "\nhistory " + history.string() +
                       "\nlayout " + shown.string() +
                       "\nmove 740 50\nwait 800\nscreen " + (dir / "card.png").string() +  // bob's card
                       "\nquit\n");
  Program program(NineTokens(server.Port()), {"CUEVORA_TEST_INPUT=" + script.string()});
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(server.Greeted());

  // Join: bob sits ready at seat 1; Start sends "ready" with our name.
  server.Send(Room(ROOM_TABLE, 2, Record("me", 11, 0, false) + "`" + Record("bob", 12, 1, true)));
  Bytes body;
  ASSERT_TRUE(server.Await(112, body)) << program.Errors();
  EXPECT_EQ(body, (Bytes{1, 'm', 'e'}));
  server.Send(Room(ROOM_READY, 1, "me"));
  server.Send(LoopbackServer::Frame(MSG_MATCH_START, {}));
  TableSnapshot reset;
  reset.phase = PHASE_RESET;
  reset.recordSize = 5;
  server.Send(Frame(reset));

  // Our break: ball in hand, placed in the D, struck; the report is what the
  // physics gives for the sent shot from the racked layout.
  Layout layout = Racked();
  TableSnapshot s = Snapshot(PHASE_BALL_IN_HAND, 0, layout);
  s.events = 0x001;  // the game starts
  server.Send(Frame(s));
  ASSERT_TRUE(server.Await(MSG_CUEBALL_PLACED, body)) << program.Errors();
  EXPECT_EQ(body, EncodeTablePoint(TablePoint{130, 225}));
  TablePoint placed;
  ASSERT_TRUE(DecodeTablePoint(body.data(), body.size(), placed));
  layout.balls[0] = BallPlacement{placed.x, placed.y, 1};
  ShotParams shot;
  ASSERT_TRUE(server.Await(MSG_SHOT, body)) << program.Errors();
  ASSERT_TRUE(DecodeShot(body.data(), body.size(), shot));
  ASSERT_TRUE(server.Await(MSG_SHOT_REPORT, body, 90000)) << program.Errors();
  ShotReport report = Play(layout, shot);
  EXPECT_EQ(body, EncodeShotReport(report)) << "own break";
  layout = After(report);

  // Ruled a foul (no ball hit, 4 to bob); bob plays from where the balls lie.
  int32_t scores[2] = {0, 4};
  const auto ruling = [&](uint8_t phase, uint8_t striker, int32_t events, uint8_t eventSeat) {
    TableSnapshot r = Snapshot(phase, striker, layout);
    r.events = events;
    r.eventSeat = eventSeat;
    r.eventValue = 4;
    r.scores[0] = scores[0];
    r.scores[1] = scores[1];
    return r;
  };
  const auto bobShoots = [&](const ShotParams& bobShot, const char* what) {
    TableSnapshot moving = ruling(PHASE_BALLS_MOVING, 1, 0, 1);
    moving.shotInPlay = bobShot;
    server.Send(Frame(moving));
    ASSERT_TRUE(server.Await(MSG_SHOT_REPORT, body, 90000)) << what << program.Errors();
    const ShotReport bobs = Play(layout, bobShot);
    EXPECT_EQ(body, EncodeShotReport(bobs)) << what;
    layout = After(bobs);
  };
  // Bob aims at an object ball still on the table.
  const auto aimAt = [&](int nth) {
    for (int i = 1; i < 22; ++i)
      if (layout.balls[i].onTable == 1 && nth-- == 0) return layout.balls[i];
    return BallPlacement{372, 186, 1};
  };
  server.Send(Frame(ruling(PHASE_AIMING, 1, 0x010 | 0x004, 0)));
  const BallPlacement first = aimAt(0);
  bobShoots(ShotParams{first.x, first.y, 0, 0, 25, 0}, "bob's first shot");

  // Bob fouls in turn: we may hand the shot back, and do.
  scores[0] = 4;
  TableSnapshot handBack = ruling(PHASE_AIMING, 0, 0x010 | 0x004, 1);
  handBack.concedeAllowed = 1;
  server.Send(Frame(handBack));
  ASSERT_TRUE(server.Await(MSG_CONCEDE_SHOT, body)) << program.Errors();
  EXPECT_TRUE(body.empty());
  server.Send(Frame(ruling(PHASE_AIMING, 1, 0x400, 0)));
  const BallPlacement second = aimAt(3);
  bobShoots(ShotParams{second.x, second.y, 0, 0, 20, 0}, "bob's second shot");

  // Our turn, and the program leaves the mouse alone: after 30 s the clock
  // plays the shot with the current aim and says so.
  server.Send(Frame(ruling(PHASE_AIMING, 0, 0, 0)));
  ASSERT_TRUE(server.Await(MSG_SHOT, body, 45000)) << program.Errors();
  ASSERT_TRUE(DecodeShot(body.data(), body.size(), shot));
  ASSERT_TRUE(server.Await(MSG_TIMEOUT, body)) << program.Errors();
  ASSERT_TRUE(server.Await(MSG_SHOT_REPORT, body, 90000)) << program.Errors();
  report = Play(layout, shot);
  EXPECT_EQ(body, EncodeShotReport(report)) << "forced shot";
  layout = After(report);

  // Bob gives up: the game is over, the result panel comes 1.5 s later.
  TableSnapshot over = ruling(PHASE_GAME_OVER, 1, 0, 0);
  over.result.winner = 0;
  over.result.other = 1;
  over.result.endKind = END_GIVE_UP;
  for (int32_t& v : over.result.values) v = 4;  // the totals, then the frame's scores
  server.Send(Frame(over));
  // Leaving once the game is over asks nothing.
  EXPECT_EQ(program.WaitExit(60000), 0) << program.Errors();
  EXPECT_TRUE(server.Closed(5000));
  // Start, the list asked for again, the game's start acknowledged, then play.
  EXPECT_EQ(server.Seen(), (std::vector<uint8_t>{112, ROOM_TABLE, MSG_MATCH_START, MSG_CUEBALL_PLACED, MSG_SHOT, MSG_SHOT_REPORT, MSG_SHOT_REPORT,
                                                  MSG_CONCEDE_SHOT, MSG_SHOT_REPORT, MSG_SHOT, MSG_TIMEOUT,
                                                  MSG_SHOT_REPORT}));

  // The foul and the end were shown: the referee's lines, the result panel.
  const std::string lines = GbkToUtf8(ReadText(history));
  EXPECT_NE(lines.find("bob开始击球"), std::string::npos) << lines;
  EXPECT_NE(lines.find("你选择了让杆"), std::string::npos) << lines;
  EXPECT_NE(lines.find("bob认输"), std::string::npos) << lines;
  EXPECT_NE(lines.find("本局游戏结束"), std::string::npos) << lines;
  EXPECT_TRUE(fs::exists(foul));
  EXPECT_TRUE(fs::exists(end));
  EXPECT_EQ(ReadText(shown), LayoutText(layout));

  // The recording, played back from the command line, ends on that layout.
  std::set<fs::path> made;
  for (const fs::path& p : Recordings(folder))
    if (!before.count(p)) made.insert(p);
  ASSERT_EQ(made.size(), 1u) << "one new recording in " << folder;
  fs::copy_file(*made.begin(), dir / "frame.cvr");
  fs::remove(*made.begin());
  const fs::path replayed = dir / "replayed.txt";
  const fs::path play = Script("play.txt", "wait 1000\nuntil-replay-end\nwait 500\nlayout " + replayed.string() +
                                               "\nscreen " + (dir / "replayed.png").string() + "\nquit\n");
  Program player({(dir / "frame.cvr").string()}, {"CUEVORA_TEST_INPUT=" + play.string()});
  ASSERT_TRUE(player.Started());
  EXPECT_EQ(player.WaitExit(180000), 0) << player.Errors();
  EXPECT_EQ(ReadText(replayed), LayoutText(layout));
}

}  // namespace
