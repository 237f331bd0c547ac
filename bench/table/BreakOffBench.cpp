// A full-table break-off simulated to rest, against real time: the client
// runs 8 steps per 4 ms tick, 2000 steps per second.
#include <benchmark/benchmark.h>

#include "client/table/BallTable.h"

namespace {

constexpr double kRealTimeStepsPerSecond = 2000.0;

// Full power from the D onto the bottom corner of the pack: the longest of
// the golden break-offs (15005 steps, every ball in play).
void LayBreakOff(BallTable& table) {
  table.Rack();
  BallPlacement layout[22];
  table.GetPlacements(layout, 22);
  layout[0] = {140, 222, 1};
  table.SetPlacements(layout, 22);
}

void BM_BreakOffToRest(benchmark::State& state) {
  BallTable table;
  uint64_t steps = 0;
  for (auto _ : state) {
    state.PauseTiming();
    LayBreakOff(table);
    state.ResumeTiming();
    table.Strike({639, 239, 12, 0, 100, 0});
    while (true) {
      ++steps;
      if (!table.Step()) break;
    }
    benchmark::DoNotOptimize(table.balls[0].x);
  }
  state.counters["steps_per_second"] = benchmark::Counter(double(steps), benchmark::Counter::kIsRate);
  // Seconds of play simulated per second of computing.
  state.counters["x_real_time"] =
      benchmark::Counter(double(steps) / kRealTimeStepsPerSecond, benchmark::Counter::kIsRate);
  state.counters["steps_per_shot"] = double(steps) / double(state.iterations());
}
BENCHMARK(BM_BreakOffToRest)->Unit(benchmark::kMillisecond);

// One step of a table on which nothing moves: the floor cost of a tick.
void BM_StepAtRest(benchmark::State& state) {
  BallTable table;
  LayBreakOff(table);
  while (table.Step()) {
  }
  for (auto _ : state) benchmark::DoNotOptimize(table.Step());
}
BENCHMARK(BM_StepAtRest);

}  // namespace

BENCHMARK_MAIN();
