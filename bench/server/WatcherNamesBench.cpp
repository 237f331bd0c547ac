// Memory a table keeps for names that only bind to watch and leave again:
// one client can bind thousands of names a second. Prints the resident memory
// the process gained per name over 200,000 names (it stays near zero: only
// players who sat at a frame keep statistics) and the names bound per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "client/net/RoomMessages.h"
#include "platform/ManualClock.h"
#include "server/MemoryStatistics.h"
#include "server/Table.h"

namespace {

long ResidentBytes() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * sysconf(_SC_PAGESIZE);
}

class NullLink final : public ITableLink {
 public:
  void Send(ConnId, const SharedFrame&) override {}
  void Close(ConnId, uint32_t) override {}
};

class NoShots final : public IShotRunner {
 public:
  void Run(const ShotJob&, Done) override {}
};

void BM_WatcherNames(benchmark::State& state) {
  const int names = int(state.range(0));
  ManualClock clock;
  NullLink link;
  NoShots physics;
  ServerLog log([](const std::string&) {});
  MemoryStatistics stats;
  TableSetup setup;
  setup.seed = 1;
  Table table(setup, link, physics, stats, clock, log);
  auto feed = [&table](ConnId conn, const std::vector<uint8_t>& payload) {
    table.OnFrame(conn, payload[0], payload.data() + 1, payload.size() - 1);
  };
  const std::vector<uint8_t> greeting = BuildGreeting();
  ConnId next = 1;
  for (const char* name : {"Alice", "Bob"}) {
    table.OnConnect(next, "10.0.0.1");
    feed(next, greeting);
    feed(next, BuildReady(name));
    ++next;
  }
  long grown = 0;
  int bound = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    for (int i = 0; i < names; ++i, ++next) {
      if (!table.OnConnect(next, "10.0.0.2")) continue;
      feed(next, greeting);
      feed(next, BuildReady("w" + std::to_string(next)));
      table.OnDisconnect(next);
      ++bound;
    }
    grown += ResidentBytes() - before;
  }
  state.counters["names_per_second"] = benchmark::Counter(double(bound), benchmark::Counter::kIsRate);
  state.counters["bytes_per_name"] = double(grown) / double(bound ? bound : 1);
  state.counters["records_kept"] = double(stats.Size());
}
BENCHMARK(BM_WatcherNames)->Arg(200000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
