// The server's configuration file: every setting the command line has, the
// same checks, the command line over the file, and a clear refusal naming
// the file and the line for anything else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "server/ConfigFile.h"
#include "server/ServerConfig.h"

namespace {

// Writes small configuration files to a temporary directory and runs them through the server's
// argument parser, checking either the settings that result or the start of the error message.
// Each test gets a fresh directory, removed again afterwards. Write uses one file name throughout,
// so a second call within a test replaces the first file, and a path returned earlier then leads
// to the new text.
class ServerConfigFile : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir_); }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Write(const std::string& text) {
    const std::string path = (dir_ / "server.conf").string();
    // Binary mode keeps the carriage returns and zero bytes of the cases as they are. The stream
    // is a temporary, closed at the end of this statement, so the text is on disk before the path
    // is returned.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return path;
  }

  // The process id keeps test processes running at the same time out of each other's directory.
  const std::filesystem::path dir_ =
      std::filesystem::temp_directory_path() / ("cuevora-config-" + std::to_string(getpid()));
};

TEST_F(ServerConfigFile, EverySettingReadsAsOnTheCommandLine) {
  // The layout of the lines is part of the test: a comment, an empty line, a CRLF ending, and
  // blanks and a tab around a key or value must all leave the settings unchanged.
  const std::string path = Write(
      "# the service's settings\n"
      "\n"
      "port = 7000\r\n"
      "  tables=20  \n"
      "\tbind = 127.0.0.1\n"
      "timeout-limit = 5\n"
      "physics-threads = 2\n"
      "physics-priority = idle\n"
      "per-address = 4\n"
      "plan = tables.plan\n"
      "directory = redis://127.0.0.1:6379/2\n"
      "directory-password-file = /etc/cuevora/redis.password\n"
      "server-name = hall-1\n"
      "public-host = snooker.example.org\n"
      "directory-ttl-ms = 9000\n"
      "metrics = 127.0.0.1:9100\n");
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(ParseServerArgs({"--config", path}, config, error)) << error;
  EXPECT_EQ(config.port, 7000);
  EXPECT_EQ(config.tables, 20);
  EXPECT_EQ(config.bindAddress, "127.0.0.1");
  EXPECT_EQ(config.timeoutLimit, 5);
  EXPECT_EQ(config.physicsThreads, 2);
  EXPECT_TRUE(config.physicsIdle);
  EXPECT_EQ(config.maxPerAddress, 4);
  // A relative path is the file's neighbour, wherever the service starts.
  EXPECT_EQ(config.planFile, (dir_ / "tables.plan").string());
  EXPECT_EQ(config.directoryUrl, "redis://127.0.0.1:6379/2");
  // An absolute path, unlike the plan's, is kept as written.
  EXPECT_EQ(config.directoryPasswordFile, "/etc/cuevora/redis.password");
  EXPECT_EQ(config.serverName, "hall-1");
  EXPECT_EQ(config.publicHost, "snooker.example.org");
  EXPECT_EQ(config.directoryTtlMs, 9000);
  EXPECT_EQ(config.metricsAddress, "127.0.0.1");
  EXPECT_EQ(config.metricsPort, 9100);
  // Every setting the file knows is a command-line option too.
  for (const std::string& key : ServerSettingNames()) {
    ServerConfig c;
    // The result is ignored because "x" is no valid value for settings such as `tables`. What
    // counts is that the error, if there is one, does not call the name unknown.
    ParseServerArgs({"--" + key, "x", "--port", "1"}, c, error);
    EXPECT_EQ(error.find("unknown"), std::string::npos) << key << ": " << error;
  }
}

// Options win wherever they stand: `--tables` comes before `--config` here and `--metrics` after
// it.
TEST_F(ServerConfigFile, TheCommandLineWins) {
  const std::string path = Write("port = 7000\ntables = 20\nmetrics = 127.0.0.1:9100\n");
  ServerConfig config;
  std::string error;
  ASSERT_TRUE(ParseServerArgs({"--tables", "3", "--config", path, "--metrics", "[::1]:9200"}, config, error))
      << error;
  EXPECT_EQ(config.port, 7000);
  EXPECT_EQ(config.tables, 3);
  // The brackets only separate an IPv6 address from its port and are not part of the stored
  // address.
  EXPECT_EQ(config.metricsAddress, "::1");
  EXPECT_EQ(config.metricsPort, 9200);
  // The port may come from either; the file's too-many tables are fixed by the command line.
  const std::string crowded = Write("tables = 600\n");
  // 600 tables is a valid number by itself, but not from port 65000: at one port a table the last
  // would be 65599, past 65535. The check therefore has to wait until file and command line are
  // merged, or the next call would fail too.
  EXPECT_FALSE(ParseServerArgs({"--config", crowded, "--port", "65000"}, config, error));
  EXPECT_TRUE(ParseServerArgs({"--config", crowded, "--port", "65000", "--tables", "1"}, config, error)) << error;
}

TEST_F(ServerConfigFile, BadFilesAreRefusedWithTheirLine) {
  struct Case {
    std::string text;
    std::string error;  // after "<path>: "
  };
  // Some texts need care when edited. The literal after \x01 is split because the b would
  // otherwise be read as another hex digit. The text with the zero byte is given its length, 12
  // characters plus the zero, since it would otherwise end before it. The oversized file is one
  // byte over its limit.
  const Case cases[] = {
      {"port = 7000\ncolour = red\n", "line 2: unknown setting 'colour'"},
      {"port = 70000\n", "line 1: port must be 0..65535, not '70000'"},
      {"port = 7000\ntables = 0\n", "line 2: tables must be 1..10000"},
      {"port = 7000\nport = 7001\n", "line 2: port is already set on line 1"},
      {"port 7000\n", "line 1: is not 'key = value'"},
      {"port =\n", "line 1: port has no value"},
      {"Port = 7000\n", "line 1: 'Port' is not a setting name"},
      {"--port = 7000\n", "line 1: '--port' is not a setting name"},
      {"config = /etc/passwd\n", "line 1: unknown setting 'config'"},
      {"port = 7000 # the first table\n", "line 1: port must be 0..65535"},
      {"port = 7000\nbind = localhost\n", "line 2: bind must be an IP address"},
      {"port = 7000\nmetrics = 9100\n", "line 2: metrics must be ADDRESS:PORT"},
      {"port = 7000\nmetrics = 127.0.0.1:99999\n", "line 2: metrics must be ADDRESS:PORT"},
      {"port = 7000\nmetrics = [::1:9100\n", "line 2: metrics must be ADDRESS:PORT"},
      {"port = 7000\ndirectory = http://example.org\n", "line 2: directory: "},
      {"port = 7000\nserver-name = a b\n", "line 2: server-name must be"},
      {"port = 7000\nphysics-priority = realtime\n", "line 2: physics-priority must be idle or low"},
      {"port = 7000\nplan = a\x01" "b\n", "line 2: has a control character"},
      {"port = 7000\n# " + std::string(kMaxConfigLineBytes, 'x') + "\n", "line 2: longer than 1024 bytes"},
      {std::string(kMaxConfigBytes + 1, '\n'), "larger than 64 KiB"},
      {std::string("port = 7000\n\0", 13), "is not a text file"},
      {"tables = 2\n", "--port is required (or 'port' in the file)"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.text);
    ServerConfig config;
    std::string error;
    EXPECT_FALSE(ParseServerArgs({"--config", path}, config, error)) << c.error;
    // An error starting with "--" concerns the command line as a whole, so no path is put before
    // it.
    const std::string expected = c.error.rfind("--", 0) == 0 ? c.error : path + ": " + c.error;
    // Only the beginning is compared, so a case may leave out the rest of a longer message.
    EXPECT_EQ(error.substr(0, expected.size()), expected) << error;
  }
}

TEST_F(ServerConfigFile, TheFileItselfMustBeThere) {
  ServerConfig config;
  std::string error;
  const std::string missing = (dir_ / "missing.conf").string();
  // The port is given here so that the file is the only thing left to refuse.
  EXPECT_FALSE(ParseServerArgs({"--config", missing, "--port", "7000"}, config, error));
  EXPECT_EQ(error, missing + ": does not exist");
  EXPECT_FALSE(ParseServerArgs({"--config", dir_.string(), "--port", "7000"}, config, error));
  EXPECT_EQ(error, dir_.string() + ": is not a regular file");
  const std::string path = Write("port = 7000\n");
  // The file is valid and the same both times, so the repetition alone causes the refusal.
  EXPECT_FALSE(ParseServerArgs({"--config", path, "--config", path}, config, error));
  EXPECT_EQ(error, "--config is given twice");
  EXPECT_FALSE(ParseServerArgs({"--config"}, config, error));
  EXPECT_EQ(error, "--config needs a value");
}

}  // namespace
