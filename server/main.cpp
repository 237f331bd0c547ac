// cuevora-server: the reference game server. Every table listens on a port of
// its own; one thread serves them all.
#include <sys/resource.h>

#include <asio.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "server/GameServer.h"
#include "server/ServerConfig.h"
#include "server/ServerLog.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(ServerUsage(), stdout);
    return 0;
  }
  ServerConfig config;
  std::string error;
  if (!ParseServerArgs(args, config, error)) {
    std::fprintf(stderr, "cuevora-server: %s\n%s", error.c_str(), ServerUsage());
    return 2;
  }
  if (!config.planFile.empty()) {
    std::string text;
    if (!ReadPlanFile(config.planFile, text, error) || !ParsePlan(text, config, error)) {
      std::fprintf(stderr, "cuevora-server: %s: %s\n", config.planFile.c_str(), error.c_str());
      return 2;
    }
  }

  // Every table can hold a few dozen connections: raise the descriptor limit
  // as far as the hard limit allows.
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }

  ServerLog log;
  asio::io_context io(1);
  GameServer server(io, config, DefaultClock(), log);
  if (!server.Start(error)) {
    std::fprintf(stderr, "cuevora-server: %s\n", error.c_str());
    return 1;
  }
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](asio::error_code, int signal) {
    log.Write("signal %d: shutting down", signal);
    server.Stop();
  });
  io.run();
  return 0;
}
