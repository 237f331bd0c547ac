// The Cuevora program itself, started as a child process with SDL's dummy
// drivers: what it sends, how it ends, and what its message boxes say (with
// no display to show them, a box's text goes to standard error).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/ChildProgram.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kGreetingFrame = {0x00, 0x00, 0x00, 0x0F, 0x82, 0x00, 0x34, 0x30, 0x30, 0x60, 0x43, 0x56, 0x52, 0x60, 0x31};

TEST(Program, ConnectsGreetsAndEndsQuietlyOnABadFrame) {
  for (uint16_t length : {uint16_t(2052), uint16_t(3)}) {
    SCOPED_TRACE(length);
    LoopbackServer server;
    Program program(NineTokens(server.Port()));
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(ServerReads(server, kGreetingFrame.size()));
    EXPECT_EQ(server.Received(), kGreetingFrame);
    server.Write({0, 0, uint8_t(length >> 8), uint8_t(length), 130, 2, 0, 0});
    EXPECT_EQ(program.WaitExit(), 0);
    EXPECT_EQ(program.Errors(), "");
  }
}

TEST(Program, ClosingTheWindowExitsWithZero) {
  LoopbackServer server;
  Program program(NineTokens(server.Port()));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(ServerReads(server, kGreetingFrame.size()));  // the window is up
  program.Terminate();  // SDL turns the signal into the window's quit
  EXPECT_EQ(program.WaitExit(), 0);
}

TEST(Program, WrongTokenCountShowsErrorOneAndStaysOpen) {
  for (int count : {8, 10}) {
    SCOPED_TRACE(count);
    std::vector<std::string> args = NineTokens(4000);
    args.resize(size_t(count), "x");
    Program program(args);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(program.WaitForError("1号错误，无法正常启动游戏！"));
    EXPECT_EQ(program.WaitExit(200), -1);  // still running, unconnected
    program.Terminate();
    EXPECT_EQ(program.WaitExit(), 0);
  }
}

TEST(Program, RefusedConnectionShowsTheReason) {
  uint16_t port;
  {
    LoopbackServer gone;
    port = gone.Port();
  }
  Program program(NineTokens(port));
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.WaitForError("目标服务器繁忙或者没有启动！"));
  EXPECT_EQ(program.WaitExit(200), -1);
  program.Terminate();
  EXPECT_EQ(program.WaitExit(), 0);
}

TEST(Program, UnusableAddressIsAStartUpError) {
  // The broadcast address reads as "no address", as on the system the client
  // comes from; the connect error ends start-up with the error box.
  std::vector<std::string> args = NineTokens(4000);
  args[1] = "255.255.255.255";
  Program program(args);
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(program.WaitExit(), 1);
  EXPECT_NE(program.Errors().find("由于 [ 目标服务器地址格式不正确，请检查后再次尝试！ ] 游戏程序即将退出。"), std::string::npos)
      << program.Errors();
}

}  // namespace
