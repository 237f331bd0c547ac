// How fast the sound pack is made, as audio seconds per CPU second
// ("realtime" ratios): the effects' synthesis, rendering a music loop through
// the soundfont, and encoding it to Ogg Vorbis. The pack is generated in
// every build, so these set its share of the build time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "Compositions.h"
#include "Effects.h"
#include "OggWriter.h"
#include "SongRenderer.h"

namespace {

void SetRealtime(benchmark::State& state, double audioSeconds) {
  state.counters["realtime"] =
      benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_AllEffects(benchmark::State& state) {
  Signal (*const effects[])() = {BallClick,  CushionThud, PocketDrop,   CueStrike,    ButtonTick,    EnterChime,
                                 ExitChime,  ReadyNotes,  WarnBuzz,     ClockTick,    HurryBeeps,    HurryBell,
                                 ComboFanfare, Combo3Fanfare, WinJingle, LossJingle};
  double seconds = 0;
  for (auto _ : state) {
    seconds = 0;
    for (auto make : effects) {
      const Signal s = make();
      seconds += double(s.size()) / kSampleRate;
      benchmark::DoNotOptimize(s.data());
    }
  }
  SetRealtime(state, seconds);
}
BENCHMARK(BM_AllEffects)->Unit(benchmark::kMillisecond);

void BM_RenderBossaLoop(benchmark::State& state) {
  const Song song = BossaSong();
  const std::string soundfont = PackSoundfont();
  if (soundfont.empty()) {
    state.SkipWithError("no soundfont");
    return;
  }
  for (auto _ : state) {
    const Signal s = RenderSongLoop(song, soundfont);
    benchmark::DoNotOptimize(s.data());
  }
  SetRealtime(state, song.LengthSeconds());
}
BENCHMARK(BM_RenderBossaLoop)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EncodeOggStereo(benchmark::State& state) {
  // Twenty seconds of a chord with a slow wobble: music-like enough for the
  // encoder's bit allocation.
  const double seconds = 20;
  Signal s(size_t(seconds * kSampleRate) * 2);
  for (size_t i = 0; i < s.size() / 2; ++i) {
    const double t = double(i) / kSampleRate;
    const double v = 0.2 * (std::sin(2 * M_PI * 220 * t) + std::sin(2 * M_PI * 277.2 * t) + std::sin(2 * M_PI * 329.6 * t)) *
                     (0.6 + 0.4 * std::sin(2 * M_PI * 0.5 * t));
    s[2 * i] = float(v);
    s[2 * i + 1] = float(v * 0.9);
  }
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = OggFileBytes(s, 2, kSampleRate, 0.3f);
    benchmark::DoNotOptimize(bytes.data());
  }
  SetRealtime(state, seconds);
}
BENCHMARK(BM_EncodeOggStereo)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
