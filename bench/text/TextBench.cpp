// A 30-character Chinese line in the 9-point Song font, drawn every frame:
// with the text service onto a 565 surface (glyphs cached), against a keyed
// blit of the same area (how the client shows a text bitmap), against the
// first draw with an empty glyph cache, and through the canvas library's
// glyph font. Ratios are printed at the end from the fastest repetition.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "canvas/GlyphFont.h"
#include "canvas/Surface.h"
#include "interfaces/CanvasModes.h"
#include "interfaces/FontDesc.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"

namespace {

// In GBK each of these characters takes two bytes, so the length Scene derives from this text is
// 60, counting bytes and not characters.
const char* Line() {
  return GbkText("当前游戏正在进行中强行退出将视为逃跑处理确定要退出么黑色球分");
}

// Draws the line once into text, the source of the keyed blit, then points dc at dest for the
// timed draws. The surfaces and dc work on the memory of the two vectors, so neither may be
// resized later.
struct Scene {
  std::shared_ptr<TextFont> font = TextFont::CreatePoint(90, GbkText("宋体"));
  int length = int(std::string(Line()).size());
  int width = 0, height = 0;
  std::vector<uint16_t> dest, text;
  Surface destSurface, textSurface;
  TextDc dc;
  Scene() {
    dc.SelectFont(font);
    TextSize size{};
    dc.GetTextExtent(Line(), length, &size);
    width = size.cx;
    height = size.cy;
    // Attach is given no pitch, so the rows must have the one the surface derives from the width.
    // Rounding up to four pixels turns 361 into 364, or 728 bytes.
    const int pitchPixels = (width + 3) & ~3;
    dest.assign(size_t(pitchPixels) * height, 0x2945);
    // Pixels no glyph covers keep the key colour, which the keyed blit skips.
    text.assign(size_t(pitchPixels) * height, COLOUR_KEY);
    destSurface.Attach(width, height, dest.data());
    textSurface.Attach(width, height, text.data());
    dc.SetBkMode(TEXT_TRANSPARENT);
    dc.SetTextColor(0xFFFFFF);
    dc.SetTarget({text.data(), width, height, pitchPixels * 2, 16});
    dc.TextOut(0, 0, Line(), length);  // the keyed source holds the same text
    dc.SetTarget({dest.data(), width, height, pitchPixels * 2, 16});
  }
};

void TextCached(benchmark::State& state) {
  Scene s;
  // Drawn once outside the timed loop to fill the cache, so that no iteration pays for making
  // glyphs.
  s.dc.TextOut(0, 0, Line(), s.length);
  for (auto _ : state) {
    s.dc.TextOut(0, 0, Line(), s.length);
    benchmark::DoNotOptimize(s.dest.data());
  }
}

void TextUncached(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.font->ClearGlyphCache();  // glyphs and composed lines
    s.dc.TextOut(0, 0, Line(), s.length);
    benchmark::DoNotOptimize(s.dest.data());
  }
}

void KeyedBlit(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.destSurface.Blit(0, 0, &s.textSurface, BLIT_KEYED);
    benchmark::DoNotOptimize(s.dest.data());
  }
}

void GlyphFontText(benchmark::State& state) {
  Scene s;
  GlyphFont glyphs;
  FontDesc desc = s.font->Desc();
  glyphs.Open(&desc, 1, 256);
  for (auto _ : state) {
    s.destSurface.DrawText(&glyphs, 0, 0, Line(), 0xFFFF, GLYPH_SMOOTH);
    benchmark::DoNotOptimize(s.dest.data());
  }
}

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> ns;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      // With repetitions the library also reports mean, median and deviation as runs; a small
      // deviation would otherwise pass for the fastest time.
      if (r.run_type != Run::RT_Iteration) continue;
      const std::string name = r.run_name.function_name;
      const double t = r.GetAdjustedCPUTime();
      // The count test comes first because ns[name] would insert a 0 that no measured time could
      // beat.
      if (!ns.count(name) || t < ns[name]) ns[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::string reps = "--benchmark_repetitions=3", minTime = "--benchmark_min_time=0.05";
  // The defaults stand before the caller's arguments, so a flag given on the command line is
  // parsed later and wins. The array points into reps and minTime, which must outlive it.
  std::vector<char*> args{argv[0], reps.data(), minTime.data()};
  args.insert(args.end(), argv + 1, argv + argc);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  benchmark::RegisterBenchmark("text_cached", TextCached);
  benchmark::RegisterBenchmark("text_uncached", TextUncached);
  benchmark::RegisterBenchmark("keyed_blit", KeyedBlit);
  benchmark::RegisterBenchmark("glyph_font_text", GlyphFontText);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto& t = reporter.ns;
  // A benchmark left out by a filter reads as 0 here, so this test keeps both divisors above zero.
  if (t["keyed_blit"] > 0 && t["text_cached"] > 0) {
    std::printf("\n30-character line, %s\n", "9-point Song");
    std::printf("cached text / keyed blit of the same area:   %6.2f\n", t["text_cached"] / t["keyed_blit"]);
    std::printf("glyph font text / keyed blit:                %6.2f\n", t["glyph_font_text"] / t["keyed_blit"]);
    std::printf("first (uncached) draw / cached draw:         %6.2f\n", t["text_uncached"] / t["text_cached"]);
  }
  benchmark::Shutdown();
  return 0;
}
