#pragma once
// The real shell and game on the real OS window (SDL dummy driver), connected
// to a scripted server on 127.0.0.1, on a manual clock: the tests play the
// server's side frame by frame, move time by hand and read what the game sent,
// said and showed.
#include <gtest/gtest.h>

#include <memory>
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
#include "tests/shell/LoopbackServer.h"
#include "tests/shell/PumpUntil.h"

namespace match_test {

using Bytes = std::vector<uint8_t>;

struct SentFrame {
  uint8_t id;
  Bytes body;
};

inline std::string PlayerRecord(const std::string& name, int userId, int seat, bool ready = false,
                                const std::string& watcher = "", int wins = 5) {
  return name + "`" + std::to_string(userId) + "`0`100`" + watcher + "`10`0`0`" + std::to_string(wins) + "`3`1`0`12`" +
         std::to_string(seat) + "`" + (ready ? "1" : "0") + "`0";
}

inline Bytes Room(uint8_t id, uint8_t subCode, const std::string& text) {
  Bytes body = {subCode};
  LoopbackServer::Append(body, Bytes(text.begin(), text.end()));
  return LoopbackServer::Frame(id, body);
}

// A full table snapshot with a racked-looking layout (balls in a row).
inline TableSnapshot MakeSnapshot(uint8_t phase, uint8_t striker) {
  TableSnapshot s;
  s.phase = phase;
  s.ballCount = 22;
  for (int i = 0; i < 22; ++i) s.placements[i] = BallPlacement{100 + 25 * i, 300, 1};
  s.placements[0] = BallPlacement{120, 192, 1};
  s.striker = striker;
  s.target = 7;
  s.pointsRemaining = 147;
  s.recordSize = int32_t(SnapshotBodySize(phase, 22));
  return s;
}

// The last snapshot of a frame won outright by winner.
inline TableSnapshot WonSnapshot(uint8_t striker, uint8_t winner) {
  TableSnapshot over = MakeSnapshot(PHASE_GAME_OVER, striker);
  over.result.winner = winner;
  over.result.other = uint8_t(1 - winner);
  over.result.endKind = END_WIN;
  return over;
}

class MatchFixture : public ::testing::Test {
 public:
  MatchFixture() { SetDefaultClock(&clock); }
  ~MatchFixture() override { SetDefaultClock(nullptr); }

  void TearDown() override {
    shell.reset();
    os.Close();
  }

  // Connects as `me`; the greeting is consumed.
  void Connect(const std::string& name = "me") {
    ASSERT_TRUE(os.Open("test"));
    shell = std::make_unique<ShellDialog>(queue, os,
                                          "lobby 127.0.0.1 " + std::to_string(server.Port()) + " t3 t4 t5 t6 " + name + " 8");
    shell->Open();
    Game().Chat().lineSink = [this](const HistoryLine& line) { lines.push_back(line); };
    // Default settings whatever an earlier run saved (the referee lines on).
    Scene().Options() = GameOptions{};
    ASSERT_TRUE(PumpUntil(queue, [&] {
      server.TryAccept();
      server.Poll();
      return server.Received().size() >= 15;
    }));
    consumed = 15;
  }
  // Connects and sits down: me at seat 0, bob at seat 1.
  void JoinTable(bool bobReady = false) {
    Connect();
    Deliver(Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1, bobReady)));
    // The help a first start opens over the table would take the clicks; it
    // is closed as a player would, leaving the saved options alone.
    Game().ChatUi().Help().SetVisible(0);
  }
  // The server sends bytes; the client handles them before this returns.
  // A system text with a fresh token follows the frame; once its line shows,
  // the frame before it has been handled too. The token's line is dropped.
  void Deliver(const Bytes& frame) {
    const std::string token = "#sync" + std::to_string(++syncs);
    Bytes both = frame;
    LoopbackServer::Append(both, LoopbackServer::Frame(MSG_SYSTEM_TEXT, Bytes(token.begin(), token.end())));
    server.Write(both);
    auto arrived = [&] {
      for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].text == token) {
          lines.erase(lines.begin() + long(i));
          return true;
        }
      return false;
    };
    ASSERT_TRUE(PumpUntil(queue, arrived));
  }
  void DeliverSnapshot(const TableSnapshot& s) { Deliver(LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, EncodeTableSnapshot(s))); }
  // Starts a match: 17, then the reset and the first snapshot.
  void StartMatch(const TableSnapshot& first) {
    Deliver(LoopbackServer::Frame(MSG_MATCH_START, {}));
    TableSnapshot reset;
    reset.phase = PHASE_RESET;
    reset.recordSize = 5;
    DeliverSnapshot(reset);
    DeliverSnapshot(first);
    Sent();  // what the start sent is not the test's business here
  }
  // Moves the manual clock in steps of at most `step` ms, running what fell due.
  void Advance(uint32_t ms, uint32_t step = 100) {
    while (ms > 0) {
      const uint32_t d = ms < step ? ms : step;
      clock.Advance(d);
      ms -= d;
      queue.PumpPending();
    }
  }
  // Frames the client sent since the last call.
  std::vector<SentFrame> Sent() {
    queue.PumpPending();
    for (int i = 0; i < 5; ++i) {
      server.Poll();
      queue.PumpOnce(1);
    }
    server.Poll();
    std::vector<SentFrame> out;
    const Bytes& r = server.Received();
    while (consumed + 5 <= r.size()) {
      const size_t length = size_t(r[consumed + 2]) << 8 | r[consumed + 3];
      if (length < 5 || consumed + length > r.size()) break;
      out.push_back({r[consumed + 4], Bytes(r.begin() + long(consumed + 5), r.begin() + long(consumed + length))});
      consumed += length;
    }
    return out;
  }
  static std::vector<uint8_t> Ids(const std::vector<SentFrame>& frames) {
    std::vector<uint8_t> ids;
    for (const SentFrame& f : frames) ids.push_back(f.id);
    return ids;
  }
  // The texts of the message lines so far (UTF-8), then forgotten.
  std::vector<std::string> TakeLines() {
    std::vector<std::string> out;
    for (const HistoryLine& l : lines) out.push_back(GbkToUtf8(l.prefix + l.text));
    lines.clear();
    return out;
  }
  SnookerGame& Game() { return shell->GameWindow()->Game(); }
  SnookerScene& Scene() { return Game().Scene(); }
  PlayWindow& Window() { return *shell->GameWindow(); }
  bool Shown(ActionButtons::Id id) { return Scene().Buttons().Shown(id); }
  // Mouse input as the OS window delivers it (window coordinates).
  void Mouse(uint32_t message, int x, int y) {
    Window().PostMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
    queue.PumpPending();
  }
  void ClickButton(ActionButtons::Id id) {
    const RECT r = Scene().Buttons().Button(id).WindowRect();
    Mouse(WM_MOUSEMOVE, r.left + 10, r.top + 10);
    Mouse(WM_LBUTTONDOWN, r.left + 10, r.top + 10);
    Mouse(WM_LBUTTONUP, r.left + 10, r.top + 10);
    queue.PumpPending();
  }

  ManualClock clock;
  MessageBoxRecorder boxes;
  MessageQueue queue{clock};
  OsWindow os{queue};
  LoopbackServer server;
  std::unique_ptr<ShellDialog> shell;
  std::vector<HistoryLine> lines;
  size_t consumed = 0;
  int syncs = 0;
};

}  // namespace match_test
