// The real program starting games on this machine: against the computer it
// runs cuevora-server and cuevora-bot as its children, plays up to the
// player's first turn, and leaves no child behind whether its window is
// closed or it is killed; a hosted table takes a second client that joins by
// its cuevora:// link.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/ChildProgram.h"

namespace {
namespace fs = std::filesystem;

struct ProcessInfo {
  pid_t pid;
  pid_t parent;
  char state;
  std::string name;
};

std::vector<ProcessInfo> Processes() {
  std::vector<ProcessInfo> out;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 >= text.size()) continue;
    ProcessInfo p;
    p.pid = pid_t(std::stol(name));
    p.name = text.substr(open + 1, close - open - 1);
    std::istringstream rest(text.substr(close + 2));
    rest >> p.state >> p.parent;
    out.push_back(p);
  }
  return out;
}

// The living children of parent, by name.
std::vector<ProcessInfo> ChildrenOf(pid_t parent) {
  std::vector<ProcessInfo> out;
  for (const ProcessInfo& p : Processes())
    if (p.parent == parent && p.state != 'Z') out.push_back(p);
  return out;
}

// The Cuevora programs this test has started, newest last.
std::vector<pid_t> OwnPrograms() {
  std::vector<pid_t> out;
  for (const ProcessInfo& p : ChildrenOf(::getpid()))
    if (p.name == "Cuevora") out.push_back(p.pid);
  return out;
}

bool Gone(pid_t pid) {
  for (const ProcessInfo& p : Processes())
    if (p.pid == pid) return p.state == 'Z';
  return true;
}

// Waits (bounded) until cond holds, reading the program's standard error meanwhile.
template <typename Cond>
bool WaitFor(Program& program, Cond cond, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    program.WaitExit(50);  // reads its output; returns at once once it has ended
  }
  return true;
}

bool AllGone(Program& program, const std::vector<pid_t>& pids) {
  return WaitFor(program, [&] {
    for (pid_t pid : pids)
      if (!Gone(pid)) return false;
    return true;
  }, 20000);
}

class LocalGame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cuevora-local-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const std::string& name, const std::string& text) {
    const fs::path p = dir / name;
    std::ofstream(p) << text;
    return "CUEVORA_TEST_INPUT=" + p.string();
  }
  // Starts --computer and waits until the server and the computer player run
  // as its children; their pids by name.
  bool StartAgainstTheComputer(Program& program, pid_t& client, pid_t& server, pid_t& bot) {
    if (!program.Started()) return false;
    client = server = bot = -1;
    return WaitFor(program, [&] {
      const std::vector<pid_t> own = OwnPrograms();
      if (own.empty()) return false;
      client = own.back();
      for (const ProcessInfo& c : ChildrenOf(client)) {
        if (c.name == "cuevora-server") server = c.pid;
        if (c.name == "cuevora-bot") bot = c.pid;
      }
      return server > 0 && bot > 0;
    }, 60000);
  }

  fs::path dir;
};

// The help a first start opens is shut by a click on its close button (a
// click on the bare table when it is not open); then Start.
const std::string kCloseHelpAndStart = "wait 3000\nmove 648 467\ndown 648 467\nup 648 467\nwait 300\n"
                                       "move 380 537\ndown 380 537\nup 380 537\n";

TEST_F(LocalGame, AgainstTheComputerReachesTheFirstTurnAndLeavesNoChildOnClosing) {
  const fs::path marker = dir / "turn.txt";
  // Closing the window during a frame asks first: the script answers OK
  // (the box's button at (350, 330)) a moment after the turn has come.
  Program program({"--computer", "--skill", "3"},
                  {Script("computer.txt", kCloseHelpAndStart + "until-turn\nlayout " + marker.string() +
                                              "\nwait 3000\nmove 350 330\ndown 350 330\nup 350 330\nwait 600000\n")});
  pid_t client, server, bot;
  ASSERT_TRUE(StartAgainstTheComputer(program, client, server, bot)) << program.Errors();
  ASSERT_TRUE(WaitFor(program, [&] { return fs::exists(marker); }, 120000)) << program.Errors();
  // The frame is on: both children still run.
  EXPECT_FALSE(Gone(server));
  EXPECT_FALSE(Gone(bot));
  program.Terminate();  // the window's close
  EXPECT_EQ(program.WaitExit(30000), 0) << program.Errors();
  EXPECT_TRUE(AllGone(program, {server, bot}));
  EXPECT_EQ(program.Errors().find("意外退出"), std::string::npos) << program.Errors();
}

TEST_F(LocalGame, KillingTheClientLeavesNoChild) {
  Program program({"--computer"}, {Script("idle.txt", "wait 600000\n")});
  pid_t client, server, bot;
  ASSERT_TRUE(StartAgainstTheComputer(program, client, server, bot)) << program.Errors();
  ASSERT_EQ(::kill(client, SIGKILL), 0);
  EXPECT_EQ(program.WaitExit(30000), -2);
  EXPECT_TRUE(AllGone(program, {server, bot}));
}

TEST_F(LocalGame, AGuestJoinsAHostedTableByItsLink) {
  const fs::path hostMarker = dir / "host-started.txt", guestMarker = dir / "guest-started.txt";
  const std::string untilStarted = "until-phase 3\nlayout ";
  Program host({"--host"}, {Script("host.txt", kCloseHelpAndStart + untilStarted + hostMarker.string() + "\nwait 600000\n")});
  ASSERT_TRUE(host.Started());
  ASSERT_TRUE(host.WaitForError("cuevora: hosting on port ", 60000)) << host.Errors();
  const std::string& errors = host.Errors();
  const size_t at = errors.find("hosting on port ") + 16;
  const std::string port = errors.substr(at, errors.find('\n', at) - at);
  ASSERT_FALSE(port.empty());

  Program guest({"cuevora://127.0.0.1:" + port + "/?name=Guest"},
                {Script("guest.txt", kCloseHelpAndStart + untilStarted + guestMarker.string() + "\nwait 600000\n")});
  ASSERT_TRUE(guest.Started());
  // Both seated and ready: the frame starts in both windows.
  EXPECT_TRUE(WaitFor(host, [&] { return fs::exists(hostMarker) && fs::exists(guestMarker); }, 120000))
      << host.Errors() << guest.Errors();
  // The guest runs nothing of its own; the host runs the table.
  std::vector<pid_t> own = OwnPrograms();
  ASSERT_EQ(own.size(), 2u);
  std::vector<std::string> children;
  for (pid_t p : own)
    for (const ProcessInfo& c : ChildrenOf(p)) children.push_back(c.name);
  EXPECT_EQ(children, std::vector<std::string>{"cuevora-server"});
}

}  // namespace
