// A server that misbehaves, met by the real client: the Cuevora program as a
// child process (under the sanitizer build its leak check runs at exit, so an
// exit code of 0 with nothing on standard error also means no leak), and the
// shell in-process on a manual clock where time has to pass. The server closes
// or resets in the middle of a frame, sends one byte at a time, stalls, or
// sends garbage; the client ends quietly, shows the server's error, or stays,
// and never crashes or hangs.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/NetLink.h"
#include "client/net/RoomMessages.h"
#include "client/net/TableSnapshot.h"
#include "client/shell/ShellDialog.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"
#include "tests/shell/ChildProgram.h"
#include "tests/shell/LoopbackServer.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kGreetingSize = 15;

std::string Record(const std::string& name, int userId, int seat) {
  return name + "`" + std::to_string(userId) + "`0`100``10`0`0`5`3`1`0`12`" + std::to_string(seat) + "`0`0";
}

Bytes Room(uint8_t id, uint8_t subCode, const std::string& text) {
  Bytes body = {subCode};
  LoopbackServer::Append(body, Bytes(text.begin(), text.end()));
  return LoopbackServer::Frame(id, body);
}

Bytes PlayerList() { return Room(ROOM_TABLE, 2, Record("me", 11, 0) + "`" + Record("bob", 12, 1)); }

Bytes ServerError(const std::string& utf8) {
  const std::string gbk = Utf8ToGbk(utf8);
  Bytes body(gbk.begin(), gbk.end());
  body.push_back(0);
  return LoopbackServer::Frame(MSG_SERVER_ERROR, body);
}

// A well-formed snapshot whose values are whatever the generator gives:
// counts, placements far off the table, any phase, any shot.
Bytes HostileSnapshot(std::mt19937& rng) {
  TableSnapshot s;
  const uint8_t phases[] = {0, 1, 3, 4, 5, 6, 7, 255};
  s.phase = phases[rng() % sizeof phases];
  s.recordSize = int32_t(rng());
  s.ballCount = int32_t(rng() % (SNAPSHOT_MAX_BALLS + 1));
  for (int i = 0; i < s.ballCount; ++i) s.placements[i] = {int32_t(rng()), int32_t(rng()), int32_t(rng() % 3)};
  s.striker = uint8_t(rng());
  s.events = int32_t(rng());
  s.eventSeat = uint8_t(rng());
  s.ballKind = uint8_t(rng());
  s.eventValue = int32_t(rng());
  s.target = uint8_t(rng());
  s.scores[0] = int32_t(rng());
  s.scores[1] = int32_t(rng());
  s.pointsRemaining = int32_t(rng());
  s.shotInPlay = {int32_t(rng()), int32_t(rng()), int32_t(rng()), int32_t(rng()), int32_t(rng()), int32_t(rng())};
  s.result.winner = uint8_t(rng());
  s.result.other = uint8_t(rng());
  s.result.endKind = uint8_t(rng());
  return LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, EncodeTableSnapshot(s));
}

// Frames of every id with random bodies, and hostile snapshots. The two
// messages that end the program by design (26, 28) are left out so that the
// stream ends only where the test says.
Bytes Garbage(uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes stream = PlayerList();
  for (int i = 0; i < 400; ++i) {
    if (i % 4 == 0) {
      LoopbackServer::Append(stream, HostileSnapshot(rng));
      continue;
    }
    if (i % 4 == 1) {
      // A remote cue ball or aim point anywhere, right after a snapshot that
      // may have set the phase it needs.
      const int32_t extremes[] = {INT32_MIN, -100000, -1, 0, 372, 100000, INT32_MAX};
      Bytes point;
      for (int k = 0; k < 2; ++k) {
        const uint32_t v = uint32_t(rng() % 2 ? extremes[rng() % 7] : int32_t(rng()));
        for (int b = 0; b < 4; ++b) point.push_back(uint8_t(v >> (8 * b)));
      }
      LoopbackServer::Append(stream, LoopbackServer::Frame(rng() % 2 ? MSG_CUEBALL_MOVE : MSG_AIM_MOVE, point));
      continue;
    }
    uint8_t id = uint8_t(rng());
    if (id == MSG_SERVER_ERROR || id == MSG_FORCE_EXIT) id = MSG_TABLE_SNAPSHOT;
    Bytes body(rng() % (i % 10 == 0 ? 2047 : 64));
    for (uint8_t& b : body) b = uint8_t(rng());
    // Room texts made of separators and digits reach the record parser deeper.
    if (id >= kRoomFirstId && !body.empty() && rng() % 2)
      for (size_t k = 1; k < body.size(); ++k) body[k] = "`0123456789-x"[rng() % 13];
    LoopbackServer::Append(stream, LoopbackServer::Frame(id, body));
  }
  return stream;
}

// Starts the program against the server and waits for its greeting.
void StartGreeted(LoopbackServer& server, Program& program) {
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(ServerReads(server, kGreetingSize));
}

TEST(ServerFaults, ClosedOrResetConnectionEndsTheProgramQuietly) {
  const Bytes list = PlayerList();
  struct Case {
    const char* name;
    Bytes before;  // what the server sends before it goes
    bool reset;
  };
  const Case cases[] = {
      {"close after the greeting", {}, false},
      {"close inside a header", Bytes(list.begin(), list.begin() + 3), false},
      {"close inside a body", Bytes(list.begin(), list.begin() + 40), false},
      {"reset after the greeting", {}, true},
      {"reset inside a body", Bytes(list.begin(), list.begin() + 40), true},
      {"reset after a whole list", list, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoopbackServer server;
    Program program(NineTokens(server.Port()));
    StartGreeted(server, program);
    server.Write(c.before);
    if (c.reset) server.ResetClient();
    else server.CloseClient();
    EXPECT_EQ(program.WaitExit(), 0);
    EXPECT_EQ(program.Errors(), "");
  }
}

TEST(ServerFaults, OneByteAtATimeIsReadAsWholeFrames) {
  LoopbackServer server;
  Program program(NineTokens(server.Port()));
  StartGreeted(server, program);
  server.NoDelay();
  Bytes stream = PlayerList();
  LoopbackServer::Append(stream, LoopbackServer::Frame(MSG_SYSTEM_TEXT, {'h', 'i'}));
  LoopbackServer::Append(stream, ServerError("服务器维护"));
  for (uint8_t b : stream) server.Write({b});
  EXPECT_TRUE(program.WaitForError("[游戏出错] 服务器维护\n")) << program.Errors();
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.Errors(), "[游戏出错] 服务器维护\n");
}

TEST(ServerFaults, AStalledServerLeavesTheProgramResponsive) {
  const Bytes list = PlayerList();
  LoopbackServer server;
  Program program(NineTokens(server.Port()));
  StartGreeted(server, program);
  server.Write(Bytes(list.begin(), list.begin() + 20));  // and nothing more
  program.Terminate();  // the window's close: a watcher-to-be leaves at once
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_EQ(program.Errors(), "");
}

TEST(ServerFaults, GarbageNeverEndsOrBreaksTheProgram) {
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    LoopbackServer server;
    Program program(NineTokens(server.Port()));
    StartGreeted(server, program);
    server.Write(Garbage(seed));
    // Still reading, in order: the last frame is the server's error.
    server.Write(ServerError("再见"));
    EXPECT_TRUE(program.WaitForError("[游戏出错] 再见\n", 60000)) << program.Errors();
    EXPECT_EQ(program.WaitExit(), 0);
    EXPECT_EQ(program.Errors().find("runtime error"), std::string::npos) << program.Errors();
    EXPECT_EQ(program.Errors().find("Sanitizer"), std::string::npos) << program.Errors();
  }
}

// The shell in-process on a manual clock: time passes only when the test says.
class StalledServer : public ::testing::Test {
 protected:
  void Start(uint16_t port) {
    ASSERT_TRUE(os.Open("test"));
    shell = std::make_unique<ShellDialog>(queue, os, "lobby 127.0.0.1 " + std::to_string(port) + " t3 t4 t5 t6 me 8");
    shell->Open();
  }
  // Pumps the loop without letting it block on the manual clock, until done
  // or ten seconds of real time; waits only for socket notices in between.
  bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      queue.PumpOnce(0);
      pollfd none{};
      ::poll(&none, 0, 1);
    }
    return true;
  }
  void Advance(uint32_t ms) {
    clock.Advance(ms);
    queue.PumpOnce(0);
  }

  MessageBoxRecorder boxes;
  ManualClock clock;
  MessageQueue queue{clock};
  OsWindow os{queue};
  std::unique_ptr<ShellDialog> shell;
};

TEST_F(StalledServer, AnUnansweredConnectTimesOutAndTheWindowStays) {
  // A listener whose one-place accept queue is full drops further SYNs, so
  // the client's connect neither completes nor fails by itself.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 0), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  std::vector<int> fillers;
  for (int i = 0; i < 8; ++i) {
    const int f = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    fillers.push_back(f);
    ::connect(f, reinterpret_cast<sockaddr*>(&a), sizeof a);
    pollfd p{f, POLLOUT, 0};
    if (::poll(&p, 1, 300) == 0) break;  // this one stalls: the queue is full
  }

  Start(ntohs(a.sin_port));
  ASSERT_EQ(shell->Link()->GetState(), LINK_CONNECTING);
  Advance(NetLink::kConnectTimeoutMs - 1);
  EXPECT_EQ(shell->Link()->GetState(), LINK_CONNECTING);
  EXPECT_TRUE(boxes.Entries().empty());
  Advance(1);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Entries().empty(); }));
  EXPECT_EQ(boxes.Entries()[0].textGbk, GbkText("连接超时，可能是目标服务器不存在或者服务器地址格式不正确！"));
  EXPECT_EQ(shell->Link()->GetState(), LINK_IDLE);
  EXPECT_TRUE(shell->IsAlive());
  EXPECT_FALSE(queue.QuitPosted());

  for (int f : fillers) ::close(f);
  ::close(listener);
}

TEST_F(StalledServer, AHalfFrameWaitsThroughAnHourAndCompletesLater) {
  LoopbackServer server;
  Start(server.Port());
  ASSERT_TRUE(PumpUntil([&] {
    server.TryAccept();
    server.Poll();
    return server.Received().size() >= kGreetingSize;
  }));
  const Bytes list = PlayerList();
  server.Write(Bytes(list.begin(), list.begin() + 20));
  ASSERT_TRUE(PumpUntil([&] { return shell->Link()->ReceivedBytes() == 20; }));
  // No keep-alive exists: the client waits as long as the server does.
  for (int minute = 0; minute < 60; ++minute) Advance(60000);
  EXPECT_EQ(shell->Link()->GetState(), LINK_CONNECTED);
  EXPECT_EQ(shell->Link()->ReceivedBytes(), 20u);
  EXPECT_EQ(shell->GameWindow()->Game().Match().ownSeat, -1);  // the list has not arrived

  server.Write(Bytes(list.begin() + 20, list.end()));
  ASSERT_TRUE(PumpUntil([&] { return shell->GameWindow()->Game().Match().ownSeat == 0; }));
  EXPECT_EQ(shell->Directory().OwnSeat(), 0);
  EXPECT_TRUE(boxes.Entries().empty());
  EXPECT_FALSE(queue.QuitPosted());
}

}  // namespace
