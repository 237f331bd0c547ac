// Programs the client starts: refused arguments start nothing, output lines
// arrive, Stop ends the child, a child dies with the process that started it
// even when that process is killed, and the local table reports a server
// that ends early.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "client/shell/LocalTable.h"
#include "platform/Subprocess.h"
#include "platform/Gbk.h"
#include "platform/MessageQueue.h"
#include "tests/shell/ChildProgram.h"
#include "tests/shell/PumpUntil.h"

namespace {

// Whether pid is gone (or a zombie nobody has reaped yet), waiting at most
// timeoutMs on the process table.
bool GoneWithin(pid_t pid, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    std::error_code ec;
    const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
    if (!std::filesystem::exists(stat, ec)) return true;
    FILE* f = std::fopen(stat.c_str(), "r");
    char state = 0;
    if (f) {
      (void)std::fscanf(f, "%*d (%*[^)]) %c", &state);
      std::fclose(f);
    }
    if (state == 'Z' || state == 'X') return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd none{};
    ::poll(&none, 0, 20);
  }
}

TEST(Subprocess, RefusedArgumentsStartNothing) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"sleep", {"1"}},                    // not an absolute path
      {"/bin/sleep", {""}},                // an empty argument
      {"/bin/sleep", {"1\n2"}},            // a control character
      {"/bin/sleep", {std::string(5000, '1')}},
      {"/nonexistent/program", {"1"}},     // nothing to run
  };
  for (const auto& [path, args] : cases) {
    SCOPED_TRACE(path + " " + (args.empty() ? "" : args[0].substr(0, 10)));
    Subprocess child;
    std::string error;
    EXPECT_FALSE(child.Start(path, args, {}, error));
    EXPECT_FALSE(child.Started());
    EXPECT_FALSE(error.empty());
  }
}

TEST(Subprocess, OutputLinesArriveAndStopEndsTheChild) {
  Subprocess echo;
  std::string error, line;
  ASSERT_TRUE(echo.Start("/bin/echo", {"first line", "with; no $(shell)"}, {}, error)) << error;
  ASSERT_TRUE(echo.WaitForLine("first", 10000, line));
  EXPECT_EQ(line, "first line with; no $(shell)");
  echo.Stop();
  int status = -1;
  EXPECT_TRUE(echo.Ended(&status));  // reaped, whether it had ended or was ended

  Subprocess sleeper;
  ASSERT_TRUE(sleeper.Start("/bin/sleep", {"600"}, {}, error)) << error;
  const pid_t pid = sleeper.Pid();
  EXPECT_FALSE(sleeper.WaitForLine("never", 50, line));
  sleeper.Stop();
  EXPECT_TRUE(sleeper.Ended(&status));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(GoneWithin(pid, 1000));
}

TEST(Subprocess, DiesWithAKilledParent) {
  // A process of our own starts the child, tells us its pid, and is killed.
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    ::close(pipeFds[0]);
    auto* child = new Subprocess;  // never destroyed: the process is killed
    std::string error;
    pid_t pid = child->Start("/bin/sleep", {"600"}, {}, error) ? child->Pid() : -1;
    (void)!::write(pipeFds[1], &pid, sizeof pid);
    for (;;) ::pause();
  }
  ::close(pipeFds[1]);
  pid_t grandchild = -1;
  ASSERT_EQ(::read(pipeFds[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
  ::close(pipeFds[0]);
  ASSERT_GT(grandchild, 0);
  EXPECT_FALSE(GoneWithin(grandchild, 0));
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  EXPECT_TRUE(GoneWithin(grandchild, 10000));
}

TEST(LocalTable, AServerThatEndsEarlyIsReported) {
  MessageQueue queue;
  LocalTable table(queue, ProgramDir());
  std::vector<std::string> reports;
  table.onReport = [&](const std::string& gbk) { reports.push_back(GbkToUtf8(gbk)); };
  std::string error;
  ASSERT_TRUE(table.StartServer(false, 0, error)) << error;
  EXPECT_GT(table.Port(), 0);
  ::kill(table.Server().Pid(), SIGKILL);
  ASSERT_TRUE(PumpUntil(queue, [&] { return !reports.empty(); }));
  EXPECT_EQ(reports[0].rfind("对局服务器意外退出（信号 9）", 0), 0u) << reports[0];

  // Ended in order, nothing is reported.
  LocalTable quiet(queue, ProgramDir());
  quiet.onReport = [&](const std::string& gbk) { reports.push_back(GbkToUtf8(gbk)); };
  ASSERT_TRUE(quiet.StartServer(false, 0, error)) << error;
  quiet.StopAll();
  queue.PumpPending();
  EXPECT_EQ(reports.size(), 1u);
}

TEST(LocalTable, ABusyPortIsNamed) {
  MessageQueue queue;
  LocalTable first(queue, ProgramDir()), second(queue, ProgramDir());
  std::string error;
  ASSERT_TRUE(first.StartServer(false, 0, error)) << error;
  EXPECT_FALSE(second.StartServer(false, first.Port(), error));
  EXPECT_TRUE(second.PortBusy());
  EXPECT_NE(error.find("已被其他程序占用"), std::string::npos) << error;
}

}  // namespace
