// The message loop's costs: how fast a post from another thread reaches its
// window (the loop must wake within a millisecond), and how much CPU an idle
// loop burns (it must block, not poll).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"
#include "platform/Window.h"

namespace {

using Steady = std::chrono::steady_clock;

class Receiver : public Window {
 public:
  using Window::Window;
  ~Receiver() override { Destroy(); }
  Steady::time_point postedAt;
  double worstUs = 0, totalUs = 0;
  int received = 0;

 protected:
  intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
    if (m == WM_USER) {
      double us = std::chrono::duration<double, std::micro>(Steady::now() - postedAt).count();
      totalUs += us;
      worstUs = std::max(worstUs, us);
      ++received;
    }
    return DefaultProc(m, w, l);
  }
};

double CpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A post from another thread into a loop that is blocked waiting.
void WakeLatency(benchmark::State& state, bool withOsWindow) {
  MessageQueue queue;
  OsWindow os(queue);
  if (withOsWindow && !os.Open("bench")) {
    state.SkipWithError("no video driver");
    return;
  }
  Receiver r(queue);
  r.Create();
  for (auto _ : state) {
    int before = r.received;
    std::thread poster([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));  // let the loop block first
      r.postedAt = Steady::now();
      r.PostMessage(WM_USER, 0, 0);
    });
    queue.RunUntil([&] { return r.received > before; });
    poster.join();
  }
  state.counters["mean_wake_us"] = r.totalUs / std::max(1, r.received);
  state.counters["worst_wake_us"] = r.worstUs;
}

// CPU used by a loop with nothing to do but a 1 s window timer, per second.
void IdleCpu(benchmark::State& state, bool withOsWindow) {
  MessageQueue queue;
  OsWindow os(queue);
  if (withOsWindow && !os.Open("bench")) {
    state.SkipWithError("no video driver");
    return;
  }
  Receiver r(queue);
  r.Create();
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    auto start = Steady::now();
    double c0 = CpuSeconds();
    bool ticked = false;
    class Ticker : public Window {
     public:
      Ticker(MessageQueue& q, bool& t) : Window(q), t_(t) {}
      ~Ticker() override { Destroy(); }

     protected:
      intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
        if (m == WM_TIMER) t_ = true;
        return DefaultProc(m, w, l);
      }

     private:
      bool& t_;
    } ticker(queue, ticked);
    ticker.Create();
    ticker.SetTimer(1, 1000);
    queue.RunUntil([&] { return ticked; });
    cpu += CpuSeconds() - c0;
    wall += std::chrono::duration<double>(Steady::now() - start).count();
  }
  state.counters["cpu_per_wall_second_pct"] = 100.0 * cpu / wall;
}

BENCHMARK_CAPTURE(WakeLatency, plain_queue, false)->Iterations(200)->UseRealTime();
BENCHMARK_CAPTURE(WakeLatency, sdl_window, true)->Iterations(200)->UseRealTime();
BENCHMARK_CAPTURE(IdleCpu, plain_queue, false)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleCpu, sdl_window, true)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
