// DrawAlphaImageTo (straight alpha, and constant opacity) on an 800 x 600
// surface for a 40 x 40 ball with a soft edge, a translucent full frame and an
// opaque full frame, each printed at the end as a ratio against the canvas
// library's premultiplied BlitAlpha of the same picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/CanvasIds.h"

// Compares the time of DrawAlphaImageTo with the library's own alpha blit for three kinds of
// picture. main registers every pairing of operation and picture as "operation/picture", Run draws
// it on a fresh Scene, and RatioReporter files the time in g_nsPerCall under that same name. After
// the run, main looks the names up again and divides by the library's time, so the names must be
// built alike in both loops.
extern "C" HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid, void** out);

namespace {
template <class T>
T* Make(const GUID& clsid) {
  void* out = nullptr;
  DllGetClassObject(&clsid, &clsid, &out);
  return static_cast<T*>(out);
}

enum class Picture { Ball, Translucent, Opaque };
// Indexed by the value of Picture, so both lists must keep the same order.
const char* kNames[] = {"ball40", "translucent800x600", "opaque800x600"};

struct Scene {
  ISurface* frame = Make<ISurface>(CLSID_Surface);
  IAlphaSurface* image = Make<IAlphaSurface>(CLSID_AlphaSurface);
  explicit Scene(Picture p) {
    // A local generator with a fixed seed gives all three operations identical pixels for the same
    // picture, whatever order they run in.
    std::mt19937 rng(7);
    frame->Create(800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x) frame->GetRow(y)[x] = uint16_t(rng());
    const int w = p == Picture::Ball ? 40 : 800, h = p == Picture::Ball ? 40 : 600;
    image->Create(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint8_t a = 255;
        // Opacity falls by 128 per pixel of distance from the centre at 19.5, 19.5: 255 up to
        // about distance 18, 128 at 19 and 0 from 20 outwards.
        if (p == Picture::Ball) a = uint8_t(std::clamp((20.0 - std::hypot(x - 19.5, y - 19.5)) * 128.0, 0.0, 255.0));
        if (p == Picture::Translucent) a = uint8_t(1 + rng() % 254);
        image->GetAlphaRow(y)[x] = a;
        image->GetRow(y)[x] = uint16_t(rng());
      }
    image->SetParam(160);
  }
  ~Scene() {
    frame->Release();
    image->Release();
  }
};

std::map<std::string, double> g_nsPerCall;

void Run(benchmark::State& state, Picture p, const char* op) {
  Scene scene(p);
  // Any operation other than "straight" and "constant" takes the library branch below.
  const std::string kind = op;
  const int x = p == Picture::Ball ? 333 : 0, y = p == Picture::Ball ? 211 : 0;
  for (auto _ : state) {
    if (kind == "straight") {
      DrawAlphaImageTo(scene.frame, x, y, scene.image, 0);
    } else if (kind == "constant") {
      DrawAlphaImageTo(scene.frame, x, y, scene.image, 3);
    } else {
      scene.frame->BlitAlpha(x, y, scene.image, ALPHA_PREMULTIPLIED);
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // A later run of the same name replaces the earlier time, and failed runs leave no entry, so
    // main finds nothing to divide for them.
    for (const Run& r : runs)
      if (!r.error_occurred) g_nsPerCall[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

int main(int argc, char** argv) {
  for (int p = 0; p < 3; ++p)
    for (const char* op : {"straight", "constant", "library"}) {
      const std::string name = std::string(op) + "/" + kNames[p];
      // p and op are captured by value because the lambda runs after these loops have ended. op
      // points to a string literal, which outlives them.
      benchmark::RegisterBenchmark(name.c_str(), [p, op](benchmark::State& s) { Run(s, Picture(p), op); });
    }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTime against the library's premultiplied BlitAlpha of the same picture:\n");
  for (int p = 0; p < 3; ++p) {
    const auto lib = g_nsPerCall.find(std::string("library/") + kNames[p]);
    // Without a library time above zero there is nothing to divide by, so the picture is left out.
    if (lib == g_nsPerCall.end() || lib->second <= 0) continue;
    for (const char* op : {"straight", "constant"}) {
      const auto it = g_nsPerCall.find(std::string(op) + "/" + kNames[p]);
      if (it != g_nsPerCall.end()) std::printf("  %-28s %6.2fx\n", it->first.c_str(), it->second / lib->second);
    }
  }
  return 0;
}
