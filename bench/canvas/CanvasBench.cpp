// The per-frame drawing modes on an 800 x 600 surface: a whole frame and
// 20 x 20, 28 x 28 and 50 x 48 sprites. Each is printed at the end as a
// ratio against memcpy of the same rows and, where pixman has the same
// operation, against pixman on the same sizes.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "canvas/RowKernels.h"
#include "interfaces/CanvasIds.h"
#include "interfaces/IAlphaSurface.h"

// Times the canvas surface's blits and fills beside memcpy and pixman on the same rectangles, then
// prints how they compare. Register adds one benchmark per operation and size, and each builds its
// own scene before its timed loop draws at the place PosX and PosY give. RatioReporter keeps times
// under the name made by Name, and PrintRatios rebuilds that name to find them, so an operation
// must be spelt alike in both places. The generator rng is shared, so a scene's pixels depend on
// which scenes were built before it.
extern "C" HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid, void** out);

namespace {

constexpr int FRAME_W = 800, FRAME_H = 600;
struct Size {
  int w, h;
};
const Size SIZES[] = {{800, 600}, {20, 20}, {28, 28}, {50, 48}};

// T must be the interface that the class id yields, because the cast from void* adjusts nothing.
// The caller holds the reference and gives it back with Release, as Scene's destructor does.
template <class T>
T* Make(const GUID& clsid) {
  void* out = nullptr;
  DllGetClassObject(&clsid, &clsid, &out);
  return static_cast<T*>(out);
}

std::mt19937 rng(1234);

// Where the transparent pixels of a keyed sprite lie.
enum class KeyPattern { Scattered, LeftHalf, None };

struct Scene {
  ISurface* frame = Make<ISurface>(CLSID_Surface);
  ISurface* sprite = Make<ISurface>(CLSID_Surface);
  IAlphaSurface* alpha = Make<IAlphaSurface>(CLSID_AlphaSurface);
  Scene(Size s, KeyPattern keys) {
    frame->Create(FRAME_W, FRAME_H);
    sprite->Create(s.w, s.h);
    alpha->Create(s.w, s.h);
    for (int y = 0; y < FRAME_H; ++y)
      for (int x = 0; x < FRAME_W; ++x) frame->GetRow(y)[x] = uint16_t(rng());
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        // Scattered keys each pixel on one random bit, about half of them in short runs. LeftHalf
        // keys one long run per row: columns 0 to 24 of a sprite 50 wide.
        bool key = keys == KeyPattern::Scattered ? (rng() & 1) : keys == KeyPattern::LeftHalf ? x < s.w / 2 : false;
        sprite->GetRow(y)[x] = key ? COLOUR_KEY : uint16_t(rng() & 0xF7DE);
        // A sprite's opacity: an opaque middle, a soft edge, transparent corners.
        const int edge = std::min({x, y, s.w - 1 - x, s.h - 1 - y});
        // edge is the distance to the nearest side. The whole outer ring gets 0, the next two
        // rings 80 and 160, and everything from the fourth ring inwards 255.
        const uint8_t a = edge >= 3 ? 255 : edge == 0 ? 0 : uint8_t(80 * edge);
        alpha->GetAlphaRow(y)[x] = a;
        // The packed colour is scaled as one number, and the division comes before the mask:
        // opacity 255 keeps the drawn colour and opacity 0 gives 0.
        alpha->GetRow(y)[x] = uint16_t(((rng() & 0xF7DE) * a) / 255 & 0xF7DE);
      }
    // Width alone identifies the full frame, which holds while no other entry of SIZES is 800
    // wide. The new opacities run from 1 to 254, so no pixel is wholly clear or wholly opaque.
    if (s.w == FRAME_W) {
      // A full-frame overlay: translucent everywhere, the costly case.
      for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) alpha->GetAlphaRow(y)[x] = uint8_t(1 + rng() % 254);
    }
    sprite->SetParam(128);
  }
  ~Scene() {
    frame->Release();
    sprite->Release();
    alpha->Release();
  }
};

// A full frame only fits at 0, 0. Sprites start at 333, 211, and even the 50 x 48 one ends at 383,
// 259, inside the frame. Column 333 lies 666 bytes into its row, so sprite rows do not start on a
// four-byte boundary.
int PosX(Size s) { return s.w == FRAME_W ? 0 : 333; }
int PosY(Size s) { return s.h == FRAME_H ? 0 : 211; }

std::string Name(const char* op, Size s) { return std::string(op) + "/" + std::to_string(s.w) + "x" + std::to_string(s.h); }

void Memcpy(benchmark::State& st, Size s) {
  std::vector<uint16_t> a(FRAME_W * FRAME_H, 1), b(FRAME_W * FRAME_H, 2);
  for (auto _ : st) {
    // Copies row by row with the frame's stride, as a sprite has to be drawn: the first row of a
    // sprite lands at element 211 * 800 + 333 = 169133. ClobberMemory keeps the compiler from
    // dropping copies whose result nobody reads.
    for (int y = 0; y < s.h; ++y)
      std::memcpy(&b[size_t(PosY(s) + y) * FRAME_W + PosX(s)], &a[size_t(y) * FRAME_W], size_t(s.w) * 2);
    benchmark::ClobberMemory();
  }
}

// The frame is not restored between iterations, so a blending mode works on its own earlier
// output.
void Blit(benchmark::State& st, Size s, int mode, KeyPattern keys) {
  Scene scene(s, keys);
  for (auto _ : st) {
    scene.frame->Blit(PosX(s), PosY(s), scene.sprite, mode);
    benchmark::ClobberMemory();
  }
}

void Premultiplied(benchmark::State& st, Size s) {
  Scene scene(s, KeyPattern::None);
  for (auto _ : st) {
    scene.frame->BlitAlpha(PosX(s), PosY(s), scene.alpha, ALPHA_PREMULTIPLIED_ALT);
    benchmark::ClobberMemory();
  }
}

void Fill(benchmark::State& st, Size s, int mode) {
  Scene scene(s, KeyPattern::None);
  // Right and bottom are the start plus the size: a 20 x 20 fill gets 333, 211, 353, 231.
  const RECT r{PosX(s), PosY(s), PosX(s) + s.w, PosY(s) + s.h};
  for (auto _ : st) {
    // The colour matches the one in PixmanFill, so the two solid fills write the same value.
    scene.frame->FillRect(&r, 0x7BEF, mode, 100);
    benchmark::ClobberMemory();
  }
}

// The pixman images use the vectors' memory directly instead of copying it, so the vectors must
// not be resized while the images exist. The destructor body drops the images before the members
// are freed.
struct PixmanScene {
  std::vector<uint16_t> frame = std::vector<uint16_t>(FRAME_W * FRAME_H, 0x1234);
  std::vector<uint16_t> sprite;
  std::vector<uint32_t> argb;
  pixman_image_t* dst;
  pixman_image_t* src565;
  pixman_image_t* srcArgb;
  explicit PixmanScene(Size s) : sprite(size_t(s.w) * s.h), argb(size_t(s.w) * s.h) {
    for (auto& p : sprite) p = uint16_t(rng());
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const int edge = std::min({x, y, s.w - 1 - x, s.h - 1 - y});
        uint32_t a = s.w == FRAME_W ? 1 + rng() % 254 : edge >= 3 ? 255 : edge == 0 ? 0 : 80 * edge;
        uint32_t c = rng() & 0x00FFFFFF;
        // Each channel is multiplied by the opacity, as pixman expects of a8r8g8b8: 200 at opacity
        // 80 becomes 200 * 80 / 255 = 62.
        uint32_t r = ((c >> 16) & 255) * a / 255, g = ((c >> 8) & 255) * a / 255, b = (c & 255) * a / 255;
        argb[size_t(y) * s.w + x] = a << 24 | r << 16 | g << 8 | b;
      }
    // Strides are in bytes here, and pixman needs them to be multiples of four. A 16-bit image
    // must therefore have an even width: 50 pixels give 100 bytes.
    dst = pixman_image_create_bits(PIXMAN_r5g6b5, FRAME_W, FRAME_H, reinterpret_cast<uint32_t*>(frame.data()), FRAME_W * 2);
    src565 = pixman_image_create_bits(PIXMAN_r5g6b5, s.w, s.h, reinterpret_cast<uint32_t*>(sprite.data()), s.w * 2);
    srcArgb = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.w, s.h, argb.data(), s.w * 4);
  }
  ~PixmanScene() {
    pixman_image_unref(dst);
    pixman_image_unref(src565);
    pixman_image_unref(srcArgb);
  }
};

void PixmanComposite(benchmark::State& st, Size s, pixman_op_t op, bool argb) {
  PixmanScene p(s);
  for (auto _ : st) {
    pixman_image_composite32(op, argb ? p.srcArgb : p.src565, nullptr, p.dst, 0, 0, 0, 0, PosX(s), PosY(s), s.w, s.h);
    benchmark::ClobberMemory();
  }
}

void PixmanFill(benchmark::State& st, Size s) {
  PixmanScene p(s);
  for (auto _ : st) {
    // Unlike the image calls, pixman_fill takes its stride in 32-bit units: 800 * 2 / 4 = 400.
    pixman_fill(reinterpret_cast<uint32_t*>(p.frame.data()), FRAME_W * 2 / 4, 16, PosX(s), PosY(s), s.w, s.h, 0x7BEF);
    benchmark::ClobberMemory();
  }
}

// Keeps the fastest processor time per iteration of every run by name: the
// machine is shared, so the least disturbed repetition is the fair one.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nsPerIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // Repetitions also yield aggregate rows such as the mean and the standard deviation. A small
      // deviation would otherwise pass for the fastest time.
      if (r.run_type != Run::RT_Iteration) continue;
      // The bare registered name, without any suffix the library adds for run settings, so that
      // all repetitions meet under one key that PrintRatios can rebuild.
      const std::string name = r.run_name.function_name;
      const double ns = r.GetAdjustedCPUTime();
      auto it = nsPerIteration.find(name);
      if (it == nsPerIteration.end() || ns < it->second) nsPerIteration[name] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void Register() {
  for (Size s : SIZES) {
    benchmark::RegisterBenchmark(Name("memcpy", s).c_str(), Memcpy, s);
    benchmark::RegisterBenchmark(Name("copy", s).c_str(), Blit, s, int(BLIT_COPY), KeyPattern::None);
    benchmark::RegisterBenchmark(Name("keyed_scattered", s).c_str(), Blit, s, int(BLIT_KEYED), KeyPattern::Scattered);
    benchmark::RegisterBenchmark(Name("keyed_left_half", s).c_str(), Blit, s, int(BLIT_KEYED), KeyPattern::LeftHalf);
    benchmark::RegisterBenchmark(Name("keyed_opaque", s).c_str(), Blit, s, int(BLIT_KEYED), KeyPattern::None);
    benchmark::RegisterBenchmark(Name("alpha_mode3", s).c_str(), Blit, s, int(BLIT_ALPHA), KeyPattern::None);
    benchmark::RegisterBenchmark(Name("premultiplied", s).c_str(), Premultiplied, s);
    benchmark::RegisterBenchmark(Name("fill_solid", s).c_str(), Fill, s, int(FILL_SOLID));
    benchmark::RegisterBenchmark(Name("fill_alpha", s).c_str(), Fill, s, int(FILL_ALPHA));
    benchmark::RegisterBenchmark(Name("pixman_src", s).c_str(), PixmanComposite, s, PIXMAN_OP_SRC, false);
    benchmark::RegisterBenchmark(Name("pixman_over", s).c_str(), PixmanComposite, s, PIXMAN_OP_OVER, true);
    benchmark::RegisterBenchmark(Name("pixman_fill", s).c_str(), PixmanFill, s);
  }
}

void PrintRatios(const std::map<std::string, double>& t) {
  std::printf("\nKernels: %s\n", Kernels().name);
  std::printf("%-16s %-9s %10s %12s %10s\n", "operation", "size", "ns", "x memcpy", "x pixman");
  const struct {
    const char* op;
    const char* pixman;
  } rows[] = {{"copy", "pixman_src"},     {"keyed_scattered", nullptr}, {"keyed_left_half", nullptr},
              {"keyed_opaque", nullptr},  {"alpha_mode3", nullptr},     {"premultiplied", "pixman_over"},
              {"fill_solid", "pixman_fill"}, {"fill_alpha", nullptr},   {"pixman_over", nullptr}};
  for (Size s : SIZES) {
    const std::string size = std::to_string(s.w) + "x" + std::to_string(s.h);
    auto get = [&](const char* op) {
      auto it = t.find(Name(op, s));
      // Zero stands for a benchmark that did not run, for instance because a filter left it out.
      // Its row is then skipped, and without memcpy the whole size is.
      return it == t.end() ? 0.0 : it->second;
    };
    const double base = get("memcpy");
    for (const auto& r : rows) {
      const double ns = get(r.op);
      if (ns == 0 || base == 0) continue;
      std::printf("%-16s %-9s %10.1f %12.2f", r.op, size.c_str(), ns, ns / base);
      if (r.pixman && get(r.pixman) > 0) std::printf(" %10.2f", ns / get(r.pixman));
      std::printf("\n");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Three short repetitions unless told otherwise; the ratios use the fastest.
  std::string reps = "--benchmark_repetitions=3", minTime = "--benchmark_min_time=0.05";
  std::vector<char*> args{argv[0], reps.data(), minTime.data()};
  // The caller's arguments follow the defaults, so a repeated flag overrides them. The pointers
  // lead into reps and minTime, which must stay alive and unchanged while the flags are parsed.
  args.insert(args.end(), argv + 1, argv + argc);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  Register();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatios(reporter.nsPerIteration);
  benchmark::Shutdown();
  return 0;
}
