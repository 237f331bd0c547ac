// The cuevora-server program itself, started as operators start it: what a
// bad plan does to it, and the ports it says it listens on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ChildProcess.h"

namespace {

// Each test runs the real executable as a child process and judges it by its exit code and
// captured output. Runs that must fail go through RunChild, which hands back both together; runs
// that must serve use ChildProcess and wait up to 30 seconds for the text " tables;" before the
// output is examined. Scratch directories carry the test's process id, so test processes running
// side by side do not share one.
TEST(ServerProgram, APlanThatIsADirectoryStopsIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cuevora-plan-dir-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Port 0 asks the system for a free port, so a server already running on the machine cannot
  // disturb the result.
  const ChildRun run = RunChild("cuevora-server", {"--bind", "127.0.0.1", "--port", "0", "--plan", dir.string()}, {},
                                30000);
  std::filesystem::remove_all(dir);
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_NE(run.output.find("is not a regular file"), std::string::npos) << run.output;
}

TEST(ServerProgram, EphemeralPortsAreLoggedLowestFirst) {
  ChildProcess server("cuevora-server", {"--bind", "127.0.0.1", "--port", "0", "--tables", "6"});
  ASSERT_TRUE(server.WaitForOutput(" tables;", 30000)) << server.Output();
  const std::string& out = server.Output();
  const size_t at = out.find("ports ");
  ASSERT_NE(at, std::string::npos) << out;
  // stoul stops at the first character that is not a digit, so "ports 40001..40006" gives 40001
  // here; the second number is read from two characters past the "..".
  const unsigned long low = std::stoul(out.substr(at + 6));
  const unsigned long high = std::stoul(out.substr(out.find("..", at) + 2));
  EXPECT_LE(low, high) << out;
}

TEST(ServerProgram, AConfigFileSetsItUpAndABadOneStopsIt) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("cuevora-conf-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "server.conf").string();
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the server opens it.
  std::ofstream(path) << "# as the package installs it\nbind = 127.0.0.1\nport = 0\ntables = 2\n";
  {
    // The command line adds to the file and wins over it.
    ChildProcess server("cuevora-server", {"--config", path, "--tables", "3"});
    ASSERT_TRUE(server.WaitForOutput(" tables;", 30000)) << server.Output();
    // Only the file names this address, so finding it proves the file was read even though options
    // were given as well.
    EXPECT_NE(server.Output().find("listening on 127.0.0.1 "), std::string::npos) << server.Output();
    EXPECT_NE(server.Output().find("for 3 tables"), std::string::npos) << server.Output();
  }
  std::ofstream(path, std::ios::trunc) << "port = 0\ncolour = red\n";
  ChildRun run = RunChild("cuevora-server", {"--config", path}, {}, 30000);
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_NE(run.output.find(path + ": line 2: unknown setting 'colour'"), std::string::npos) << run.output;
  run = RunChild("cuevora-server", {"--config", (dir / "missing.conf").string()}, {}, 30000);
  EXPECT_EQ(run.code, 2) << run.output;
  EXPECT_NE(run.output.find("missing.conf: does not exist"), std::string::npos) << run.output;
  std::filesystem::remove_all(dir);
}

}  // namespace
