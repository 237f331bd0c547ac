// The shell constructed in-process on the real OS window (SDL dummy driver)
// against a server socket on 127.0.0.1: the greeting, the player list and
// single-player messages reaching the directory and the game in order, the
// command-line cases, leaving, the keyboard and the mended connect failure.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/NetLink.h"
#include "client/net/RoomMessages.h"
#include "client/net/TableSnapshot.h"
#include "client/shell/ShellDialog.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"
#include "tests/shell/LoopbackServer.h"
#include "tests/shell/PumpUntil.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

// The fourth byte, 0x0F = 15, is the size of the whole frame, the four length bytes included. The
// fifth byte, 0x82 = 130, is the message id and the sixth its sub-code. StartConnected counts on
// this size to know when the greeting is in.
const Bytes kGreetingFrame = {0x00, 0x00, 0x00, 0x0F, 0x82, 0x00, 0x34, 0x30, 0x30, 0x60, 0x43, 0x56, 0x52, 0x60, 0x31};

// Sixteen backquote-separated fields with no separator at the end, so a list of several players is
// made by joining records with "`". A non-empty watcher field makes the player a watcher, whatever
// the seat field says; the tests change only name, id, watcher and seat.
std::string Record(const std::string& name, int userId, int seat, const std::string& watcher = "") {
  return name + "`" + std::to_string(userId) + "`0`100`" + watcher + "`10`0`0`5`3`1`0`12`" + std::to_string(seat) +
         "`0`0";
}

// The body is the sub-code byte followed by the raw text without a terminator;
// LoopbackServer::Frame puts the length and the id in front.
Bytes Room(uint8_t id, uint8_t subCode, const std::string& text) {
  Bytes body = {subCode};
  LoopbackServer::Append(body, Bytes(text.begin(), text.end()));
  return LoopbackServer::Frame(id, body);
}

// Each test gets its own queue, window, server and recorder, but no shell until Start runs. The
// helpers return void because the ASSERT macros need that.
class ShellTest : public ::testing::Test {
 protected:
  // The window must be open before the shell is built on it, and Open() is what acts on the
  // command line. Tests with an unconnected shell call this directly.
  void Start(const std::string& commandLine) {
    ASSERT_TRUE(os.Open("test"));
    shell = std::make_unique<ShellDialog>(queue, os, commandLine);
    shell->Open();
  }
  // Nine tokens counted from 0: host at 1, the server's port at 2, the player's name at 7. The
  // port is asked from the running server, so nothing depends on a fixed port being free.
  std::string ServerLine(const std::string& name = "me") {
    return "lobby 127.0.0.1 " + std::to_string(server.Port()) + " t3 t4 t5 t6 " + name + " 8";
  }
  // Starts connected with the greeting received; the game's message lines
  // are collected from then on.
  void StartConnected(const std::string& name = "me") {
    // The server already listens before the shell starts. The sink can be set only after Start,
    // since the game does not exist earlier; lines are turned into UTF-8 so they compare with this
    // file's literals.
    Start(ServerLine(name));
    Game().Chat().lineSink = [this](const HistoryLine& line) { lines.push_back(GbkToUtf8(line.prefix + line.text)); };
    // The predicate does the server's half of the work: each check accepts if needed and reads
    // what has come. Without those calls the greeting would never show up in Received().
    ASSERT_TRUE(PumpUntil(queue, [&] {
      server.TryAccept();
      server.Poll();
      return server.Received().size() >= kGreetingFrame.size();
    }));
  }
  // Bytes cross a real socket, so their effect cannot be checked right after the write. The
  // caller's predicate must name a state that this message alone brings about, or the wait ends
  // too early.
  void ServerSends(const Bytes& bytes, const std::function<bool()>& arrived) {
    server.Write(bytes);
    ASSERT_TRUE(PumpUntil(queue, arrived));
  }
  // Connected, seated at 0 against bob, and aiming in a running frame.
  void SeatedInARunningTurn() {
    // The player list has to land before the snapshot, so each send waits for its own effect:
    // first own seat 0 with bob opposite, then the aiming phase.
    StartConnected();
    ServerSends(Room(ROOM_TABLE, 2, Record("me", 11, 0) + "`" + Record("bob", 12, 1)),
                [&] { return Game().Match().ownSeat == 0 && Game().Side(1).name == "bob"; });
    TableSnapshot s;
    s.phase = PHASE_AIMING;
    s.ballCount = 22;
    // Spreads the 22 balls along one row, x from 100 to 100 + 25 * 21 = 625 at y = 300, so no two
    // share a place.
    for (int i = 0; i < 22; ++i) s.placements[i] = BallPlacement{100 + 25 * i, 300, 1};
    ServerSends(LoopbackServer::Frame(MSG_TABLE_SNAPSHOT, EncodeTableSnapshot(s)),
                [&] { return Game().Match().phase == PHASE_AIMING; });
  }
  // Valid only after Start, as it goes through the shell.
  SnookerGame& Game() { return shell->GameWindow()->Game(); }
  // True once the quit is posted, even before Run() has taken it from the queue.
  bool Ended() { return queue.QuitPosted(); }

  MessageBoxRecorder boxes;
  MessageQueue queue;
  // Holds the queue by reference, so it must be declared after it.
  OsWindow os{queue};
  LoopbackServer server;
  // Declared after the queue, the window and the server, so it is destroyed before them; the shell
  // was given references to the first two.
  std::unique_ptr<ShellDialog> shell;
  std::vector<std::string> lines;
};

TEST_F(ShellTest, NineTokensConnectAndSendTheGreeting) {
  Start(ServerLine());
  ASSERT_TRUE(PumpUntil(queue, [&] {
    server.TryAccept();
    server.Poll();
    return server.Received().size() >= kGreetingFrame.size();
  }));
  EXPECT_EQ(server.Received(), kGreetingFrame);
  EXPECT_EQ(shell->Link()->GetState(), LINK_CONNECTED);
  // The cast turns the shell into its IGameSite base, whose address may differ from the shell's
  // own, so that like pointers are compared. The HostWindow() check below does the same.
  EXPECT_EQ(Game().Site(), static_cast<IGameSite*>(shell.get()));
  EXPECT_TRUE(boxes.Entries().empty());
  EXPECT_EQ(os.TitleGbk(), GbkText("斯诺克"));
  EXPECT_TRUE(os.IsVisible());
  EXPECT_EQ(HostWindow(), static_cast<IHostWindow*>(shell.get()));
}

TEST_F(ShellTest, PlayerListAndSinglePlayerMessagesReachDirectoryAndGame) {
  StartConnected();
  // Three records: two seated players and carl, whose watcher field is set. His seat field is 0
  // like the own player's, yet he must end up in Watchers() and not take the seat.
  ServerSends(Room(ROOM_TABLE, 2, Record("me", 11, 0) + "`" + Record("bob", 12, 1) + "`" + Record("carl", 13, 0, "x")),
              [&] { return Game().Match().ownSeat == 0 && Game().Side(1).name == "bob"; });
  // Joined and listed: seated at 0 with the start button; both seated players entered.
  EXPECT_EQ(Game().Match().ownSeat, 0);
  EXPECT_TRUE(Game().Scene().Buttons().Shown(ActionButtons::START));
  EXPECT_TRUE(lines.empty());  // arriving players add no empty lines to the history
  EXPECT_EQ(Game().Side(1).name, "bob");
  lines.clear();
  PlayerDirectory& dir = shell->Directory();
  EXPECT_EQ(dir.OwnSeat(), 0);
  EXPECT_EQ(shell->GetOwnUserId(), 11);
  ASSERT_EQ(dir.Watchers().size(), 1u);
  IPlayerInfo* self = nullptr;
  shell->GetSelf(&self);
  // Both lookups must hand out the directory's own object for the player, hence the comparison of
  // pointers and not of names.
  EXPECT_EQ(self, shell->GetSeatPlayer(0));
  EXPECT_EQ(shell->FindPlayer(12), shell->GetSeatPlayer(1));

  // Two frames in one read.
  Bytes two = Room(ROOM_READY, 1, "bob");
  const Bytes offline = Room(ROOM_PLAYER, 3, "bob");
  LoopbackServer::Append(two, offline);
  // The two frames go out in one write, so the receiver has to cut them apart by their lengths.
  // The wait ends at the first line, while the checks below expect the effects of both.
  ServerSends(two, [&] { return !lines.empty(); });
  EXPECT_TRUE(Game().Side(1).ready);
  EXPECT_TRUE(Game().Side(1).offline);
  // The other ready starts the count, told once at 10 s.
  EXPECT_EQ(lines, (Calls{"【系统消息】:游戏将在 10 秒后自动开始", "【bob】断线了"}));
  lines.clear();

  // One frame split across reads.
  const Bytes leave = Room(ROOM_LEAVE, 0, "carl");
  // Six bytes are the length, the id and the sub-code; the four letters of the name are still to
  // come. The shell must hold the part, as ReceivedBytes() shows, and tell nothing yet.
  server.Write(Bytes(leave.begin(), leave.begin() + 6));
  ASSERT_TRUE(PumpUntil(queue, [&] { return shell->Link()->ReceivedBytes() == 6; }));
  EXPECT_TRUE(lines.empty());
  ServerSends(Bytes(leave.begin() + 6, leave.end()), [&] { return !lines.empty(); });
  EXPECT_EQ(lines, (Calls{"【carl】走了"}));
  EXPECT_TRUE(dir.Watchers().empty());
  lines.clear();

  // Game messages pass to the game; ids 0, 254 and 255 are ignored.
  server.Write(LoopbackServer::Frame(0, {1}));
  server.Write(LoopbackServer::Frame(254, {1}));
  ServerSends(LoopbackServer::Frame(29, {'h', 'i'}), [&] { return !lines.empty(); });
  EXPECT_EQ(lines, (Calls{"【系统消息】:hi"}));

  // The own player's leave empties the directory and both sides of the bar.
  ServerSends(Room(ROOM_PLAYER, 4, "me"), [&] { return dir.OwnSeat() == -1; });
  EXPECT_EQ(Game().Side(1).name, "");
  EXPECT_EQ(dir.OwnSeat(), -1);
  EXPECT_EQ(shell->GetSeatPlayer(1), nullptr);
  EXPECT_FALSE(Ended());
}

TEST_F(ShellTest, GameSendsThroughTheSite) {
  StartConnected();
  IGameSite* site = Game().Site();
  const Bytes ready = BuildReady("me");
  // The built messages start with their id, which Send takes separately, so the rest is passed
  // from the second byte on with the size less one.
  site->Send(ready[0], ready.data() + 1, uint16_t(ready.size() - 1));
  const Bytes ack = BuildMatchSessionAck();
  site->Send(ack[0], ack.data() + 1, uint16_t(ack.size() - 1));
  // Lengths count themselves: 4 + id + sub-code + "me" = 8, and 4 + id + sub-code = 6.
  const Bytes want = {0, 0, 0, 8, 112, 1, 'm', 'e', 0, 0, 0, 6, 130, 1};
  ASSERT_TRUE(PumpUntil(queue, [&] {
    server.Poll();
    return server.Received().size() >= kGreetingFrame.size() + want.size();
  }));
  // Received() keeps everything since the connection was made, so the 15 greeting bytes are
  // skipped first.
  EXPECT_EQ(Bytes(server.Received().begin() + long(kGreetingFrame.size()), server.Received().end()), want);
}

TEST_F(ShellTest, TableVisibilityFollowsTheServer) {
  StartConnected();
  // Sub-code 5 carries one byte: 0 hides the window and 1 shows it again.
  server.Write(LoopbackServer::Frame(ROOM_TABLE, {5, 0}));
  ASSERT_TRUE(PumpUntil(queue, [&] { return !os.IsVisible(); }));
  server.Write(LoopbackServer::Frame(ROOM_TABLE, {5, 1}));
  ASSERT_TRUE(PumpUntil(queue, [&] { return os.IsVisible(); }));
}

TEST_F(ShellTest, BadFrameLengthEndsQuietly) {
  // A bad length ends the program, so every round needs a fresh queue, window, server and shell. 3
  // is less than the length field itself takes; 2052 goes out as the bytes 8 and 4.
  for (uint16_t length : {uint16_t(2052), uint16_t(3)}) {
    SCOPED_TRACE(length);
    MessageQueue q;
    OsWindow w(q);
    LoopbackServer s;
    ASSERT_TRUE(w.Open("test"));
    ShellDialog d(q, w, "lobby 127.0.0.1 " + std::to_string(s.Port()) + " t3 t4 t5 t6 me 8");
    d.Open();
    ASSERT_TRUE(PumpUntil(q, [&] { return s.TryAccept() && d.Link()->GetState() == LINK_CONNECTED; }));
    s.Write({0, 0, uint8_t(length >> 8), uint8_t(length), 130, 2, 0, 0});
    ASSERT_TRUE(PumpUntil(q, [&] { return q.QuitPosted(); }));
    EXPECT_FALSE(d.GameWindow()->IsAlive());
    // Run() is called only after the quit is posted, so it returns the exit code and does not keep
    // looping.
    EXPECT_EQ(q.Run(), 0);
    w.Close();
  }
  EXPECT_TRUE(boxes.Entries().empty());
}

TEST_F(ShellTest, ServerClosingEndsQuietly) {
  StartConnected();
  // Losing an established connection ends the program with code 0 and no box, unlike a connection
  // that never came about.
  server.CloseClient();
  ASSERT_TRUE(PumpUntil(queue, [&] { return Ended(); }));
  EXPECT_EQ(queue.Run(), 0);
  EXPECT_TRUE(boxes.Entries().empty());
}

TEST_F(ShellTest, RefusedConnectionShowsWhyAndStaysOpen) {
  uint16_t port;
  {
    // The server lives just long enough to lend its port number. Once the scope closes nobody
    // listens there, and the connection attempt is refused.
    LoopbackServer gone;
    port = gone.Port();
  }
  Start("lobby 127.0.0.1 " + std::to_string(port) + " t3 t4 t5 t6 me 8");
  ASSERT_TRUE(PumpUntil(queue, [&] { return !boxes.Entries().empty(); }));
  const auto entries = boxes.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].textGbk, GbkText("目标服务器繁忙或者没有启动！"));
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(shell->IsAlive());
  // The link object still exists but is idle, whereas a command line that asks for no connection
  // leaves Link() null.
  EXPECT_EQ(shell->Link()->GetState(), LINK_IDLE);
}

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
struct LineCase {
  const char* name;
  std::string line;
  bool errorBox;
};

class ShellCommandLines : public ShellTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ShellCommandLines, StartUnconnected) {
  Start(GetParam().line);
  EXPECT_EQ(shell->Link(), nullptr);
  EXPECT_TRUE(shell->IsAlive());
  EXPECT_TRUE(os.IsVisible());
  const auto entries = boxes.Entries();
  if (GetParam().errorBox) {
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].textGbk, GbkText("1号错误，无法正常启动游戏！"));
  } else {
    EXPECT_TRUE(entries.empty());
  }
}

// Eight and ten tokens miss the required nine by one on either side and bring the error box. Three
// tokens starting with FFFFF, or none at all, start without one.
INSTANTIATE_TEST_SUITE_P(Cases, ShellCommandLines,
                         ::testing::Values(LineCase{"eight_tokens", "a 127.0.0.1 4000 b c d e me", true},
                                           LineCase{"ten_tokens", "a 127.0.0.1 4000 b c d e me 1 x", true},
                                           LineCase{"fffff", "FFFFF 127.0.0.1 4000", false},
                                           LineCase{"empty", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellTest, ClosingAsksTheGameOnlyWhileSeated) {
  SeatedInARunningTurn();
  // Leaving asks first, and Cancel stays.
  // The confirm box runs its own loop; its buttons are clicked from inside it.
  int asked = 0;
  // Sets what happens the next time the box appears. dx is captured by value because the handler
  // runs after this lambda has returned. The messages are posted, not sent, so the box's own loop
  // picks them up.
  auto clickWhenShown = [&](int dx) {
    Game().Scene().Confirm().onShown = [this, dx, &asked] {
      ++asked;
      const int x = ConfirmBox::kRect.left + dx, y = ConfirmBox::kRect.top + 85;
      for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        shell->GameWindow()->PostMessage(m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
    };
  };
  clickWhenShown(170);  // Cancel
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);  // the window's close button
  // The count rises while the box is still up, so the wait also needs the box to be gone. Pumping
  // the rest afterwards gives a wrongly posted quit the chance to show before the check.
  ASSERT_TRUE(PumpUntil(queue, [&] { return asked == 1 && !Game().Scene().Confirm().Running(); }));
  queue.PumpPending();
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(shell->GameWindow()->IsAlive());
  clickWhenShown(70);  // OK
  // The second attempt comes as WM_CLOSE to the shell instead of an SDL event; it must reach the
  // same question, and OK then ends the program.
  shell->PostMessage(WM_CLOSE, 0, 0);
  ASSERT_TRUE(PumpUntil(queue, [&] { return Ended(); }));
  EXPECT_EQ(queue.Run(), 0);
}

TEST_F(ShellTest, ASignalEndsASeatedPlayersProgramWithoutAsking) {
  SeatedInARunningTurn();
  int asked = 0;
  // Only counts and clicks nothing: no answer may be needed for the program to end.
  Game().Scene().Confirm().onShown = [&] { ++asked; };
  // SDL's own handler turns the signal into SDL_QUIT at the next pump.
  ASSERT_EQ(::raise(SIGTERM), 0);
  ASSERT_TRUE(PumpUntil(queue, [&] { return Ended(); }));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(shell->GameWindow()->IsAlive());
}

TEST_F(ShellTest, WatcherLeavesAtOnce) {
  StartConnected();
  // Here the own record has the watcher field set, so the own seat stays -1 although bob sits at
  // 1.
  ServerSends(Room(ROOM_TABLE, 2, Record("bob", 12, 1) + "`" + Record("me", 11, 0, "x")),
              [&] { return shell->GetSeatPlayer(1) != nullptr; });
  EXPECT_EQ(Game().Match().ownSeat, -1);
  // Nothing is pumped between this call and the checks, so the exit has to happen within the call.
  shell->RequestExit();
  EXPECT_TRUE(Ended());
  EXPECT_FALSE(shell->GameWindow()->IsAlive());
}

TEST_F(ShellTest, EscapeIsSwallowedAndReturnSendsTheChatLine) {
  Start("");
  // Escape goes in first, so by the time a chat request is counted any closing it caused would be
  // under way. The final pump handles the keys still queued.
  for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_RETURN, SDLK_KP_ENTER}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
  }
  ASSERT_TRUE(PumpUntil(queue, [&] { return shell->GameWindow()->ChatLineRequests() >= 1; }));
  queue.PumpPending();
  EXPECT_GE(shell->GameWindow()->ChatLineRequests(), 1);
  EXPECT_FALSE(Ended());
  EXPECT_TRUE(shell->IsAlive());
}

TEST_F(ShellTest, TopStripDragsTheWindow) {
  Start("");
  struct Point {
    int x, y;
    bool drags;
  };
  // The strip ends where the bar's buttons begin (the menu button at 580).
  for (const Point& p : {Point{570, 10, true}, Point{0, 0, true}, Point{579, 22, true}, Point{640, 10, false},
                         Point{580, 10, false}, Point{570, 23, false}, Point{300, 300, false}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    EXPECT_EQ(os.IsDragPoint(p.x, p.y), p.drags);
  }
}

TEST_F(ShellTest, HostWindowServices) {
  Start("");
  IHostWindow* host = HostWindow();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->GetProgramDir(nullptr), E_INVALIDARG);
  char dir[255];
  EXPECT_EQ(host->GetProgramDir(dir), S_OK);
  EXPECT_STREQ(dir, host->ProgramDir());
  EXPECT_GT(std::string(dir).size(), 0u);
  host->SetTitle("abc");
  // Room for two characters and the terminator: "abc" is cut to "ab" and the result is 2, while
  // the window keeps the full title.
  char title[3];
  EXPECT_EQ(host->GetTitle(title, sizeof title), 2);
  EXPECT_STREQ(title, "ab");
  EXPECT_EQ(os.TitleGbk(), "abc");
  EXPECT_TRUE(host->IsAlive());
  EXPECT_EQ(host->GetHwnd(), static_cast<HWND>(shell.get()));
  EXPECT_EQ(host->Send(1, "x", 1), 0);  // unconnected: nothing to send through
  IGameModule* game = nullptr;
  Game().Site()->GetGame(&game);
  EXPECT_EQ(game, static_cast<IGameModule*>(&Game()));
}

}  // namespace
