// The computer player's thinking time: one trial shot with the client's
// physics, and a whole shot choice (trials plus referee) at the break and in
// an open mid-frame position. The ratio says how many trials a choice costs.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "server/Referee.h"
#include "tools/bot/ShotPlanner.h"
#include "tools/bot/ShotSimulation.h"

namespace {

TableLayout OpenLayout() {
  TableLayout layout = RackedLayout();
  // Half the reds spread over the table, the others potted.
  const TablePoint spread[] = {{420, 80}, {500, 300}, {610, 120}, {300, 250}, {650, 330}, {450, 190}, {560, 60}};
  int red = table::kFirstRed;
  for (const TablePoint p : spread) layout[size_t(red++)] = BallPlacement{p.x, p.y, 1};
  for (; red < table::kBallCount; ++red) layout[size_t(red)] = BallPlacement{};
  layout[table::kCueBall] = BallPlacement{250, 150, 1};
  return layout;
}

FrameState RedOn() {
  FrameState s = NewFrame(0);
  s.target = TARGET_RED;
  return s;
}


void BM_TrialShot(benchmark::State& state) {
  const TableLayout layout = OpenLayout();
  ShotParams shot{450, 190, 0, 0, 30, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(SimulateShot(layout, shot).steps);
  }
}
BENCHMARK(BM_TrialShot)->Unit(benchmark::kMillisecond);

void BM_ChooseShot(benchmark::State& state) {
  const TableLayout layout = state.range(0) == 0 ? RackedLayout() : OpenLayout();
  ShotPlanner planner(10, 1);
  int trials = 0;
  int64_t allTrials = 0;
  for (auto _ : state) {
    const PlannedShot plan = planner.Plan(RedOn(), layout, state.range(0) == 0);
    trials = plan.simulations;
    allTrials += trials;
    benchmark::DoNotOptimize(plan.shot);
  }
  // Trials per choice, and the time of the whole choice spread over its
  // trials: near BM_TrialShot's time when the referee and the geometry cost
  // little beside the physics.
  state.counters["trials"] = trials;
  state.counters["per_trial"] =
      benchmark::Counter(double(allTrials), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ChooseShot)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
