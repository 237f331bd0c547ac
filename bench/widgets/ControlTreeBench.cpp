// The control tree on an 800 x 600 canvas holding a grid of 192 controls:
// a mouse move routed to the top child under the mouse, a paint after one
// control changed, and a paint of the whole window. The ratio of the last
// two shows what painting only the dirty controls saves per frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "client/widgets/Control.h"
#include "platform/InputFocus.h"
#include "platform/ManualClock.h"
#include "platform/Window.h"

namespace {

class Tile : public Control {
 protected:
  int32_t Draw(ICanvas* canvas) override {
    RECT r = WindowRect();
    canvas->Fill(0x4208, &r);
    return 0;
  }
  int32_t OnMessage(uint32_t, uintptr_t, intptr_t, int* handled) override {
    *handled = 1;
    return 0;
  }
};

struct Scene {
  Scene() {
    window.Create();
    root.CreateInWindow(&window, RECT{0, 0, 800, 600});
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        tiles.push_back(std::make_unique<Tile>());
        tiles.back()->Create(&root, RECT{x * 50, y * 50, x * 50 + 48, y * 50 + 48});
      }
    root.Paint(root.GetCanvas());
  }
  ManualClock clock;
  MessageQueue queue{clock};
  Window window{queue};
  Control root;
  std::vector<std::unique_ptr<Tile>> tiles;
};

void BM_RouteMouseMove(benchmark::State& state) {
  Scene scene;
  int i = 0;
  for (auto _ : state) {
    // Alternating between two tiles: each move changes the hover.
    const int x = (i++ & 1) ? 25 : 775;
    NoteCursorPos(x, 25);
    scene.root.HandleMessage(WM_MOUSEMOVE, 0, MakePointParam(x, 25));
  }
}
BENCHMARK(BM_RouteMouseMove);

void BM_PaintOneDirtyControl(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.tiles[100]->Invalidate();
    scene.root.Paint(scene.root.GetCanvas());
  }
}
BENCHMARK(BM_PaintOneDirtyControl);

void BM_PaintWholeWindow(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.root.Invalidate();
    scene.root.Paint(scene.root.GetCanvas());
  }
}
BENCHMARK(BM_PaintWholeWindow);

// CPU time of this process: on a shared machine wall time mostly measures
// the other processes.
double CpuNs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
}

// Times both paints directly once more (CPU time) and prints their ratio.
void PrintRatio() {
  Scene scene;
  auto time = [&](auto&& invalidate) {
    const int n = 2000;
    const double start = CpuNs();
    for (int i = 0; i < n; ++i) {
      invalidate();
      scene.root.Paint(scene.root.GetCanvas());
    }
    return (CpuNs() - start) / n;
  };
  const double one = time([&] { scene.tiles[100]->Invalidate(); });
  const double all = time([&] { scene.root.Invalidate(); });
  std::printf("paint CPU time, one control dirty: %.0f ns; whole window: %.0f ns; ratio %.1f\n", one, all, all / one);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio();
  return 0;
}
