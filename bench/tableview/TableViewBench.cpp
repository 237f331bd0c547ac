// The table's frame tick during a full-power break-off (advance the view,
// paint the dirty rectangles, copy them to the back buffer), as mean and 99th
// percentile and as a ratio to one full-frame memcpy of the back buffer; the
// same tick while the player aims, with the dotted line and with the ghost
// ball; and
// the real program's start-up time to its first frame and its idle CPU load
// with the table shown and nothing moving; and the start with the start panel
// against the plain practice start.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <sstream>
#include <thread>
#include <vector>

#include "client/match/SnookerScene.h"
#include "platform/BackBuffer.h"
#include "platform/Files.h"
#include "platform/ManualClock.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string BinDir() {
  if (const char* dir = std::getenv("CUEVORA_BIN_DIR")) return dir;
  return CUEVORA_BIN_DIR_DEFAULT;
}

double MemcpyNs() {
  std::vector<uint16_t> a(800 * 600, 0x1234), b(800 * 600);
  double best = 1e18;
  for (int r = 0; r < 200; ++r) {
    const auto t0 = Clock::now();
    std::memcpy(b.data(), a.data(), a.size() * 2);
    benchmark::DoNotOptimize(b.data());
    best = std::min(best, double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count()));
  }
  return best;
}

void BM_FrameTickBreakOff(benchmark::State& state) {
  SetCurrentDirectory(BinDir());
  ManualClock clock;
  BackBuffer buffer;
  SnookerScene scene(clock);
  scene.Create(nullptr, buffer.Dc(), BinDir(), false);
  const double memcpyNs = MemcpyNs();
  std::vector<double> frames;
  for (auto _ : state) {
    scene.StartPractice();
    scene.View().OnMouseMove({28 + 130, 105 + 225});
    scene.View().EndCueBallPlacement();
    scene.View().StartAiming(false);
    scene.View().PlayShot(ShotParams{639, 232, 0, 0, 100, 0});
    scene.PaintDirty();
    while (scene.View().Stroking() || scene.View().Simulation().IsRunning()) {
      // The simulation's four 4 ms ticks of one 16 ms frame run on their own
      // thread in the program; here they run outside the measured part.
      for (int i = 0; i < 4; ++i) scene.View().Simulation().OnStepMessage();
      clock.Advance(16);
      const auto t0 = Clock::now();
      scene.OnFrame();  // advance, paint the dirty rectangles, copy them to the back buffer
      buffer.TakeDirty();
      const double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
      frames.push_back(ns);
      state.SetIterationTime(ns / 1e9);
    }
  }
  std::sort(frames.begin(), frames.end());
  const double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size());
  const double p99 = frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.99))];
  state.counters["frames"] = double(frames.size());
  state.counters["mean_us"] = mean / 1000;
  state.counters["p99_us"] = p99 / 1000;
  state.counters["memcpy_us"] = memcpyNs / 1000;
  state.counters["mean_per_memcpy"] = mean / memcpyNs;
  state.counters["p99_per_memcpy"] = p99 / memcpyNs;
  scene.Destroy();
}
BENCHMARK(BM_FrameTickBreakOff)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The frame tick while the own player aims and the mouse moves every frame
// (the aim changes, so the view repaints and the ghost ball probes the shot
// again each frame), with the guide given by the argument: 1 the dotted line
// (as before the guides), 2 the ghost ball.
void BM_FrameTickAiming(benchmark::State& state) {
  SetCurrentDirectory(BinDir());
  ManualClock clock;
  BackBuffer buffer;
  SnookerScene scene(clock);
  scene.Create(nullptr, buffer.Dc(), BinDir(), false);
  AimAids aids;
  aids.guide = AimGuide(state.range(0));
  scene.View().SetAimAids(aids);
  const double memcpyNs = MemcpyNs();
  std::vector<double> frames;
  for (auto _ : state) {
    scene.StartPractice();
    scene.View().OnMouseMove({28 + 130, 105 + 225});
    scene.View().EndCueBallPlacement();
    scene.View().StartAiming(false);
    scene.PaintDirty();
    // The aim sweeps across the pack and the colours, one pixel a frame.
    for (int i = 0; i < 300; ++i) {
      scene.View().OnMouseMove({28 + 560 + (i % 150) / 2, 105 + 40 + i});
      clock.Advance(16);
      const auto t0 = Clock::now();
      scene.OnFrame();
      buffer.TakeDirty();
      const double ns = double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
      frames.push_back(ns);
      state.SetIterationTime(ns / 1e9);
    }
  }
  std::sort(frames.begin(), frames.end());
  const double mean = std::accumulate(frames.begin(), frames.end(), 0.0) / double(frames.size());
  const double p99 = frames[std::min(frames.size() - 1, size_t(double(frames.size()) * 0.99))];
  state.counters["frames"] = double(frames.size());
  state.counters["mean_us"] = mean / 1000;
  state.counters["p99_us"] = p99 / 1000;
  state.counters["mean_per_memcpy"] = mean / memcpyNs;
  state.counters["probes"] = double(scene.View().Ghost().Probes());
  scene.Destroy();
}
BENCHMARK(BM_FrameTickAiming)->Arg(1)->Arg(2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// CPU seconds (user + system) of a process so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

void BM_ProgramStartAndIdle(benchmark::State& state) {
#if !CUEVORA_TEST_HOOKS
  // The program is timed through its scripted input, which a release build
  // leaves out: configure with -DCUEVORA_TEST_HOOKS=ON to measure it.
  state.SkipWithError("the program is built without its test hooks");
  return;
#endif
  const fs::path dir = fs::temp_directory_path() / ("cuevora-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path marker = dir / "first-frame.txt", script = dir / "input.txt";
  {
    std::ofstream out(script);
    out << "layout " << marker.string() << "\nwait 6000\nquit\n";
  }
  const std::string exe = BinDir() + "/Cuevora";
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "CUEVORA_TEST_INPUT=" + script.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_", 4) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  char* argv[] = {const_cast<char*>(exe.c_str()), nullptr};
  double startMs = 0, idlePercent = 0;
  for (auto _ : state) {
    fs::remove(marker);
    const auto t0 = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    while (!fs::exists(marker) && Clock::now() - t0 < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    startMs = double(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count()) / 1000;
    state.SetIterationTime(startMs / 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // start-up work settles
    const double cpu0 = CpuSeconds(pid);
    const auto w0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const double wall = std::chrono::duration<double>(Clock::now() - w0).count();
    idlePercent = (CpuSeconds(pid) - cpu0) / wall * 100;
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  state.counters["first_frame_ms"] = startMs;
  state.counters["idle_cpu_percent"] = idlePercent;
  fs::remove_all(dir);
}
BENCHMARK(BM_ProgramStartAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Milliseconds from starting the program with args to its first scripted
// step (the window up and its first frame drawn), the program ended at once
// after; -1 when it did not get there.
double StartToFirstStepMs(const std::vector<std::string>& args, const fs::path& dir) {
  const fs::path marker = dir / "first-step.txt", script = dir / "first-step-input.txt";
  std::ofstream(script) << "layout " << marker.string() << "\nquit\n";
  fs::remove(marker);
  const std::string exe = BinDir() + "/Cuevora";
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy", "CUEVORA_TEST_INPUT=" + script.string()};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_", 4) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const auto t0 = Clock::now();
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  while (!fs::exists(marker) && Clock::now() - t0 < std::chrono::seconds(20))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const double ms = fs::exists(marker)
                        ? double(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0).count()) / 1000
                        : -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return ms;
}

// The start with no arguments (the start panel over the table) against the
// practice start the program had before the panel (--practice): the median
// of five alternating starts each, and their ratio.
void BM_StartPanelAgainstPractice(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / ("cuevora-bench-start-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<double> panel, practice;
  for (auto _ : state) {
    for (int i = 0; i < 5; ++i) {
      practice.push_back(StartToFirstStepMs({"--practice"}, dir));
      panel.push_back(StartToFirstStepMs({}, dir));
    }
    std::sort(panel.begin(), panel.end());
    std::sort(practice.begin(), practice.end());
    state.SetIterationTime(panel[panel.size() / 2] / 1000);
  }
  const double panelMs = panel[panel.size() / 2], practiceMs = practice[practice.size() / 2];
  if (panel.front() < 0 || practice.front() < 0) state.SkipWithError("a start did not reach its first step");
  state.counters["panel_ms"] = panelMs;
  state.counters["practice_ms"] = practiceMs;
  state.counters["panel_per_practice"] = practiceMs > 0 ? panelMs / practiceMs : 0;
  fs::remove_all(dir);
}
BENCHMARK(BM_StartPanelAgainstPractice)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
