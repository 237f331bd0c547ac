// cuevora-lobby: serves players the table directory as a page and as JSON,
// read from the Redis every cuevora-server publishes to. One thread serves
// HTTP; another reads Redis.
#include <signal.h>

#include <algorithm>
#include <asio.hpp>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "lobby/DirectoryReader.h"
#include "http/HttpServer.h"
#include "lobby/LobbyConfig.h"
#include "lobby/LobbySite.h"

namespace {

void Log(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s %s\n", stamp, line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(LobbyUsage(), stdout);
    return 0;
  }
  LobbyConfig config;
  std::string error;
  if (!ParseLobbyArgs(args, config, error)) {
    std::fprintf(stderr, "cuevora-lobby: %s\n%s", error.c_str(), LobbyUsage());
    return 2;
  }
  // A client that vanishes mid-answer must not end the program.
  signal(SIGPIPE, SIG_IGN);

  DirectoryReader reader(config.directory, config.refreshMs, Log);
  asio::io_context io(1);
  HttpServer::Limits limits;
  limits.maxConnections = config.maxConnections;
  limits.ratePerSecond = config.ratePerSecond;
  limits.burst = std::max(10.0, config.ratePerSecond * 3);
  limits.headTimeoutMs = config.requestTimeoutMs;
  LobbySite site([&reader] { return reader.TablesJson(); });
  HttpServer http(io, limits, [&site](const HttpRequest& request) { return site.Handle(request); });
  // Signals are taken before the program says it serves: a SIGTERM sent on
  // that line must shut it down cleanly, not end it by default.
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](asio::error_code, int signal) {
    Log("signal " + std::to_string(signal) + ": shutting down");
    http.Stop();
  });
  if (!http.Listen(config.listenAddress, config.listenPort, error)) {
    std::fprintf(stderr, "cuevora-lobby: %s\n", error.c_str());
    return 1;
  }
  reader.Start();
  const bool v6 = config.listenAddress.find(':') != std::string::npos;
  Log("serving http://" + (v6 ? "[" + config.listenAddress + "]" : config.listenAddress) + ":" +
      std::to_string(http.Port()) + "/");
  io.run();
  reader.Stop();
  return 0;
}
