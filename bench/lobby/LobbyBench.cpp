// The directory under load, against the real programs and a real Redis on
// 127.0.0.1 (started here, in a folder of its own):
//
// LobbyTables: the lobby's /api/tables with 2,000 tables in the directory,
//   asked by 4 clients on kept-alive connections for 5 s: requests a second
//   and the p50/p99 latency.
// PublishCpu: cuevora-server with 2,000 idle tables for 10 s, once without
//   --directory and once publishing (refresh every second): the server's CPU
//   both ways, the extra CPU per table and second, and the ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/directory/DirectoryRecord.h"
#include "tests/support/HttpProbe.h"
#include "tests/lobby/LobbyProcess.h"
#include "tests/lobby/LocalRedis.h"

namespace {

using Steady = std::chrono::steady_clock;
// Sets both the number of entries written to the directory and the server's --tables, and it is
// the divisor for the cost per table.
constexpr int kTables = 2000;

// CPU time of the whole process, user plus system, since it started; callers take the difference
// of two readings. An unreadable or short stat line gives 0.
double CpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  // The program name stands in parentheses and may itself hold spaces or a ')', so splitting
  // starts after the last one.
  const size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::vector<std::string> v;
  std::string f;
  while (fields >> f) v.push_back(f);
  // The list starts at the third field of the stat line, so indexes 11 and 12 are fields 14 and
  // 15, user and system time in clock ticks. At 100 ticks a second, 250 + 50 ticks are 3 s.
  return v.size() > 13 ? (std::stod(v[11]) + std::stod(v[12])) / double(sysconf(_SC_CLK_TCK)) : 0;
}

void LobbyTables(benchmark::State& state) {
  for (auto _ : state) {
    LocalRedis redis;
    {
      // 20 servers of 100 tables, most of them in play with two names.
      auto link = redis.Connect();
      for (int i = 0; i < kTables; ++i) {
        directory::TableEntry e;
        e.server = "server-" + std::to_string(i / 100);
        e.host = "10.0." + std::to_string(i / 100) + ".1";
        e.port = uint16_t(5000 + i % 100);
        e.table = i % 100;
        if (i % 4 != 0) e.seats = {"player" + std::to_string(2 * i), "玩家" + std::to_string(2 * i + 1)};
        e.watchers = i % 5;
        e.playing = i % 4 != 0;
        e.scores = {i % 80, i % 37};
        const std::string key = directory::TableKey(e.server, e.table);
        // The entry expires after 600,000 ms, ten minutes, well beyond the 5 s of load.
        link->Append({"SET", key, directory::EncodeTableEntry(e), "PX", "600000"});
        link->Append({"ZADD", directory::kTableIndexKey, "99999999999999", key});
      }
      // Two commands went out per table, so 4,000 replies are due. Reading them all before the
      // lobby starts means that Redis has handled every command.
      for (int i = 0; i < 2 * kTables; ++i) link->NextReply();
    }
    LobbyProcess lobby({"--directory", redis.Url(), "--rate", "0"});
    const uint16_t port = lobby.port;
    std::string body;
    // Status 200 alone could come with a list that is still short. Waiting for more than 100,000
    // bytes, about 50 per table, keeps the load off until the list is large.
    WaitUntil([&] { return HttpProbe::Get(port, "/api/tables", &body) == 200 && body.size() > 100000; }, 10000);
    const int clients = 4;
    const auto seconds = std::chrono::seconds(5);
    // Each client thread appends only to its own vector, so no lock is needed. The outer vector
    // has its full size before the first thread starts and is read only after the joins.
    std::vector<std::vector<double>> latencies(clients);
    std::atomic<int> errors{0};
    std::vector<std::thread> threads;
    const auto end = Steady::now() + seconds;
    for (int c = 0; c < clients; ++c) {
      threads.emplace_back([&, c] {
        auto probe = std::make_unique<HttpProbe>(port);
        while (Steady::now() < end) {
          const auto t0 = Steady::now();
          if (!probe->Send("GET /api/tables HTTP/1.1\r\nHost: lobby\r\n\r\n") ||
              HttpProbe::StatusOf(probe->ReadResponse()) != 200) {
            // A failed request counts here and leaves no latency, so the rate and the percentiles
            // cover successful answers only.
            ++errors;
            probe = std::make_unique<HttpProbe>(port);  // 100 requests a connection at most
            continue;
          }
          latencies[size_t(c)].push_back(std::chrono::duration<double, std::micro>(Steady::now() - t0).count());
        }
      });
    }
    for (auto& t : threads) t.join();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    // The divisor must match the length of the load set in seconds above.
    const double rate = double(all.size()) / 5.0;
    const double p50 = all.empty() ? 0 : all[all.size() / 2];
    // The index is capped at the last element: 1,000 samples use index 990, a single sample index
    // 0. The values are microseconds, hence the divisions by 1000 below.
    const double p99 = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    state.counters["requests_per_s"] = rate;
    state.counters["p50_ms"] = p50 / 1000;
    state.counters["p99_ms"] = p99 / 1000;
    std::printf("/api/tables, %d tables (%zu bytes): %.0f requests/s, p50 %.2f ms, p99 %.2f ms, %d reconnects, "
                "%d clients on kept-alive connections\n",
                kTables, body.size(), rate, p50 / 1000, p99 / 1000, errors.load(), clients);
  }
}

// Starts a server of its own for each call and returns the CPU seconds it used within the window,
// leaving out what it spent on starting.
double ServerCpu(const std::vector<std::string>& extra, int seconds) {
  std::vector<std::string> args = {"--bind", "127.0.0.1", "--port", "0", "--tables", std::to_string(kTables),
                                   "--physics-threads", "1"};
  args.insert(args.end(), extra.begin(), extra.end());
  ChildProcess server("cuevora-server", args);
  WaitUntil([&] {
    server.WaitExit(0);
    return server.Output().find("listening on") != std::string::npos;
  }, 20000);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the start-up work
  const double before = CpuSeconds(server.Pid());
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return CpuSeconds(server.Pid()) - before;
}

void PublishCpu(benchmark::State& state) {
  for (auto _ : state) {
    LocalRedis redis;
    const int seconds = 10;
    const double plain = ServerCpu({}, seconds);
    const double publishing =
        ServerCpu({"--directory", redis.Url(), "--server-name", "bench", "--directory-ttl-ms", "3000"}, seconds);
    // With 0.5 s plain and 2.5 s publishing, the extra 2 s over 10 s and 2,000 tables come to
    // 0.0001 s, or 100 us per table and second.
    const double extraPerTable = (publishing - plain) / seconds / kTables;
    state.counters["cpu_plain_s"] = plain;
    state.counters["cpu_publishing_s"] = publishing;
    state.counters["extra_us_per_table_s"] = extraPerTable * 1e6;
    std::printf("server, %d idle tables, %d s: CPU %.3f s without the directory, %.3f s publishing every second; "
                "extra %.2f us of CPU per table and second; ratio %.2f\n",
                kTables, seconds, plain, publishing, extraPerTable * 1e6, plain > 0 ? publishing / plain : 0.0);
  }
}

}  // namespace

// One iteration is already a complete timed run. The work happens in other processes and threads,
// so wall time is reported rather than this thread's CPU time.
BENCHMARK(LobbyTables)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(PublishCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
