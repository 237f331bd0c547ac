// cuevora-server: the reference game server. Every table listens on a port of
// its own; one thread serves them all.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <asio.hpp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "server/DirectoryFeed.h"
#include "server/DirectoryPublisher.h"
#include "server/GameServer.h"
#include "server/MetricsEndpoint.h"
#include "server/ServerConfig.h"
#include "server/RedisPlayerStats.h"
#include "server/ServerLog.h"

int main(int argc, char** argv) {
  // SIGINT and SIGTERM wait, blocked, until their handler is in place below:
  // one that comes while the server starts (say, just after it has logged
  // that it listens) is then handled like any other instead of killing the
  // process half-way. The threads started meanwhile keep them blocked.
  sigset_t stopping;
  sigemptyset(&stopping);
  sigaddset(&stopping, SIGINT);
  sigaddset(&stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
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

  // The shared directory, when asked for: tables published, tallies in Redis.
  std::unique_ptr<DirectoryPublisher> publisher;
  std::unique_ptr<RedisPlayerStats> stats;
  std::string serverName, publicHost;
  if (!config.directoryUrl.empty()) {
    directory::RedisTarget target;
    if (!directory::ParseRedisUrl(config.directoryUrl, target, error) ||
        !directory::LoadRedisPassword(config.directoryPasswordFile, target, error)) {
      std::fprintf(stderr, "cuevora-server: %s\n", error.c_str());
      return 2;
    }
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    std::string hostName = host;
    for (char& c : hostName)
      if (!directory::ValidServerName(std::string(1, c))) c = '-';
    if (hostName.size() > directory::kMaxServerNameBytes) hostName.resize(directory::kMaxServerNameBytes);
    if (!directory::ValidServerName(hostName)) hostName = "cuevora";
    serverName = config.serverName.empty() ? hostName : config.serverName;
    publicHost = config.publicHost;
    if (publicHost.empty())
      publicHost = config.bindAddress != "0.0.0.0" && config.bindAddress != "::" ? config.bindAddress : hostName;
    publisher = std::make_unique<DirectoryPublisher>(target, serverName, config.directoryTtlMs, log,
                                                     [&io](std::function<void()> task) { asio::post(io, std::move(task)); });
    stats = std::make_unique<RedisPlayerStats>(*publisher);
  }

  GameServer server(io, config, DefaultClock(), log, {}, stats.get());
  if (!server.Start(error)) {
    std::fprintf(stderr, "cuevora-server: %s\n", error.c_str());
    return 1;
  }
  // Metrics on the same thread as the tables: a scrape reads them as they stand.
  std::unique_ptr<MetricsEndpoint> metrics;
  if (!config.metricsAddress.empty()) {
    metrics = std::make_unique<MetricsEndpoint>(io, [&server, &publisher] {
      MetricsText text;
      server.WriteMetrics(text);
      if (publisher) publisher->WriteMetrics(text);
      return text.Text();
    });
    if (!metrics->Listen(config.metricsAddress, config.metricsPort, error)) {
      std::fprintf(stderr, "cuevora-server: metrics: %s\n", error.c_str());
      return 1;
    }
    const bool v6 = config.metricsAddress.find(':') != std::string::npos;
    log.Write("metrics on http://%s%s%s:%u/metrics", v6 ? "[" : "", config.metricsAddress.c_str(), v6 ? "]" : "",
              unsigned(metrics->Port()));
  }
  std::unique_ptr<DirectoryFeed> feed;
  if (publisher) {
    publisher->Start();
    feed = std::make_unique<DirectoryFeed>(io, server, *publisher, serverName, publicHost, config.directoryTtlMs);
    feed->Start();
  }
  asio::signal_set signals(io, SIGINT, SIGTERM);
  signals.async_wait([&](asio::error_code, int signal) {
    log.Write("signal %d: shutting down", signal);
    // The directory first: the lobby stops offering the tables at once.
    if (feed) feed->Stop();
    if (publisher) publisher->Stop();
    if (metrics) metrics->Stop();
    server.Stop();
  });
  pthread_sigmask(SIG_UNBLOCK, &stopping, nullptr);
  io.run();
  return 0;
}
