// Decoding through the sound sources against plain libmad and libvorbisfile
// decoding of the same 60-second stereo 128 kbit/s files, and the mixer's CPU
// cost with 61 playing sounds. The comparisons are printed as ratios at the end.
#include <benchmark/benchmark.h>
#include <mad.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <vector>

#include "SoundFixtures.h"
#include "platform/ManualClock.h"
#include "sound/AudioMixer.h"
#include "sound/MixerPlayer.h"
#include "sound/Mp3Source.h"
#include "sound/OggSource.h"

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// TestFiles encodes one synthetic signal to MP3 and Ogg in a temporary directory, and main calls
// it before any benchmark runs. Each decoding pair then reads the same file, once through a
// project source class and once through direct library calls, and both report how many times
// faster than playback they run. The two mixing benchmarks instead pull blocks of 1024 frames and
// report CPU time per second of sound. RatioReporter gathers times as benchmarks finish, so the
// ratios can be printed only after the whole run.
constexpr double kSeconds = 60.0;

// Something like music: a chord that moves, with a little noise.
Pcm MusicLike() {
  Pcm pcm;
  pcm.channels = 2;
  pcm.rate = 44100;
  const size_t frames = size_t(kSeconds * pcm.rate);
  pcm.samples.resize(frames * 2);
  const double pi = std::acos(-1.0);
  uint32_t noise = 1;
  for (size_t i = 0; i < frames; ++i) {
    const double t = double(i) / pcm.rate;
    // The pitch climbs one semitone each half second and starts again after twelve, so the pattern
    // repeats every 6 seconds. At t = 3.5 the step is 7, giving 220 * 2^(7/12), about 330 Hz.
    const double base = 220.0 * std::pow(2.0, double(int(t * 2) % 12) / 12.0);
    // Unsigned overflow is the modulus of this generator, and the fixed seed makes the signal the
    // same on every run. Only the upper 16 bits are used, scaled to within 0.025 either side of
    // zero.
    noise = noise * 1664525u + 1013904223u;
    const double n = (double(noise >> 16) / 65536.0 - 0.5) * 0.05;
    const double l = 0.3 * std::sin(2 * pi * base * t) + 0.2 * std::sin(2 * pi * base * 1.5 * t) + n;
    const double r = 0.3 * std::sin(2 * pi * base * 1.25 * t) + 0.2 * std::sin(2 * pi * base * 2 * t) + n;
    // No clipping is needed: the amplitudes sum to at most 0.3 + 0.2 + 0.025 = 0.525, so a sample
    // stays within about 17,200 of zero. Raising them past a total of 1.0 would overflow int16_t.
    pcm.samples[2 * i] = int16_t(l * 32767);
    pcm.samples[2 * i + 1] = int16_t(r * 32767);
  }
  return pcm;
}

struct Files {
  std::string mp3;
  std::string ogg;
  std::string wav;
};

// The static local runs the generator once per process. Files already on disk are kept, so a
// change to the signal or the encoder options takes effect only once the old files are deleted.
const Files& TestFiles() {
  static const Files files = [] {
    const fs::path dir = fs::temp_directory_path() / "cuevora_sound_bench";
    fs::create_directories(dir);
    Files f;
    f.mp3 = (dir / "music.mp3").string();
    f.ogg = (dir / "music.ogg").string();
    f.wav = (dir / "effect.wav").string();
    const Pcm music = MusicLike();
    Mp3Options options;
    options.mode = Mp3Mode::JointStereo;
    options.kbps = 128;
    if (!fs::exists(f.mp3)) WriteFile(f.mp3, Mp3Bytes(music, options));
    if (!fs::exists(f.ogg)) WriteFile(f.ogg, OggBytes(music));
    if (!fs::exists(f.wav)) WriteWav(f.wav, Tone(440, 4.0, 44100, 1, 0.01));
    return f;
  }();
  return files;
}

// Half a second of stereo, the size of one refill.
constexpr uint32_t kBlock = 88200;

// The rate flag divides the total seconds of sound by the measured time: 10 passes over 60 seconds
// of sound in 2 seconds give 300.
void SetAudioCounter(benchmark::State& state, double audioSeconds) {
  state.counters["x_realtime"] =
      benchmark::Counter(audioSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Decodes the whole file through one of our sources, refill by refill, as the
// engine does.
template <typename Source>
void DecodeThroughSource(benchmark::State& state, const std::string& path) {
  std::vector<uint8_t> buffer(kBlock);
  for (auto _ : state) {
    // A new source per iteration puts opening and setup inside the timing, as the plain versions
    // also do.
    Source source;
    if (!source.Open(path.c_str())) state.SkipWithError("open failed");
    size_t total = 0;
    for (;;) {
      // Set again for every call, so each read asks for a full block whatever the previous one
      // delivered.
      uint32_t n = kBlock;
      if (!source.Read(buffer.data(), n)) break;
      total += n;
    }
    benchmark::DoNotOptimize(total);
  }
  SetAudioCounter(state, kSeconds);
}

void BM_Mp3Source(benchmark::State& state) { DecodeThroughSource<Mp3Source>(state, TestFiles().mp3); }

// Rounds and clips a libmad fixed-point sample, which has 28 fractional bits, to 16 bits. Half an
// output step (4096) is added before clipping, so rounding up near full scale cannot wrap: 1.0 is
// held to 2^28 - 1 and becomes 32767, while 0.5 becomes 16384.
int16_t PlainScale(mad_fixed_t s) {
  s += 1L << (MAD_F_FRACBITS - 16);
  if (s >= MAD_F_ONE) s = MAD_F_ONE - 1;
  if (s < -MAD_F_ONE) s = -MAD_F_ONE;
  return int16_t(s >> (MAD_F_FRACBITS + 1 - 16));
}

// libmad on its own: the same 40000-byte reads, frame decoding, synthesis and
// a rounding conversion to 16 bits.
void BM_Mp3Plain(benchmark::State& state) {
  std::vector<uint8_t> input(40000 + MAD_BUFFER_GUARD);
  // An MPEG audio frame decodes to at most 1152 samples per channel, here interleaved for two
  // channels.
  std::vector<int16_t> out(1152 * 2);
  for (auto _ : state) {
    std::FILE* f = std::fopen(TestFiles().mp3.c_str(), "rb");
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    size_t held = 0;
    size_t total = 0;
    for (;;) {
      // Refill on the first pass, when no buffer is attached yet, and whenever libmad has run out
      // of complete frames.
      if (stream.buffer == nullptr || stream.error == MAD_ERROR_BUFLEN) {
        if (stream.next_frame) {
          // next_frame marks the first byte not yet decoded. The cut-off frame from there on moves
          // to the front and new data is read behind it: with 40000 bytes held and next_frame at
          // 39800, 200 bytes move and up to 39800 are read. memmove is used because the two ranges
          // may overlap.
          held = size_t(input.data() + held - stream.next_frame);
          std::memmove(input.data(), stream.next_frame, held);
        }
        const size_t n = std::fread(input.data() + held, 1, 40000 - held, f);
        if (n == 0) break;
        held += n;
        mad_stream_buffer(&stream, input.data(), held);
        // Without this the old BUFLEN would still be set after a good decode and force a refill on
        // every pass.
        stream.error = MAD_ERROR_NONE;
      }
      if (mad_frame_decode(&frame, &stream) != 0) {
        // BUFLEN is not among the errors MAD_RECOVERABLE accepts, so it is tested separately; it
        // loops back to the refill, while a recoverable error moves on to the next frame.
        if (MAD_RECOVERABLE(stream.error) || stream.error == MAD_ERROR_BUFLEN) continue;
        break;
      }
      mad_synth_frame(&synth, &frame);
      for (unsigned i = 0; i < synth.pcm.length; ++i) {
        out[2 * i] = PlainScale(synth.pcm.samples[0][i]);
        // Reading the second channel relies on the test file being stereo.
        out[2 * i + 1] = PlainScale(synth.pcm.samples[1][i]);
      }
      total += synth.pcm.length;
      benchmark::DoNotOptimize(out.data());
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    std::fclose(f);
    benchmark::DoNotOptimize(total);
  }
  SetAudioCounter(state, kSeconds);
}

void BM_OggSource(benchmark::State& state) { DecodeThroughSource<OggSource>(state, TestFiles().ogg); }

void BM_OggPlain(benchmark::State& state) {
  std::vector<char> buffer(kBlock);
  for (auto _ : state) {
    OggVorbis_File vf;
    if (ov_fopen(TestFiles().ogg.c_str(), &vf) != 0) state.SkipWithError("open failed");
    int section = 0;
    size_t total = 0;
    for (;;) {
      // The arguments ask for little-endian, 2-byte, signed samples. One call may return far less
      // than the buffer holds, so the loop runs until 0 (end of stream) or a negative error code.
      const long n = ov_read(&vf, buffer.data(), int(buffer.size()), 0, 2, 1, &section);
      if (n <= 0) break;
      total += size_t(n);
    }
    ov_clear(&vf);
    benchmark::DoNotOptimize(total);
  }
  SetAudioCounter(state, kSeconds);
}

// The audio thread's share: 61 looping buffers of mixed formats, mixed in
// 1024-frame callbacks. The counter is CPU seconds per second of sound.
void BM_Mixer61Buffers(benchmark::State& state) {
  AudioMixer mixer(44100);
  std::vector<std::unique_ptr<SoundBuffer>> buffers;
  // Mono and stereo, at the mixer's own rate and at two others, so the cost covers more than the
  // simple matching case.
  const PcmFormat formats[] = {Pcm16Format(1, 44100), Pcm16Format(2, 44100), Pcm16Format(1, 22050),
                               Pcm16Format(2, 48000)};
  for (int i = 0; i < MAX_PLAYING_SOUNDS; ++i) {
    const PcmFormat& f = formats[i % 4];
    // Half a second of bytes times six is a 3-second buffer: 529,200 bytes for 16-bit stereo at
    // 44100 Hz.
    auto b = mixer.CreateBuffer(f, f.avgBytesPerSec / 2 * 6);
    uint32_t size = 0;
    uint8_t* bytes = b->Lock(0, b->Size(), &size);
    // The index shifts the pattern, so the buffers are neither silent nor identical.
    for (uint32_t k = 0; k < size; ++k) bytes[k] = uint8_t(k * 31 + i);
    b->Unlock();
    b->SetVolume(-600);
    b->Play(true);
    // The vector owns the buffers and keeps them alive through the timed loop; being declared
    // after the mixer, it is destroyed before it.
    buffers.push_back(std::move(b));
  }
  std::vector<int16_t> out(1024 * 2);
  for (auto _ : state) {
    mixer.Mix(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  // Inverting the rate gives CPU time divided by sound produced: 1000 callbacks make about 23.2
  // seconds of sound, so 0.232 seconds of CPU time reads as 0.01.
  state.counters["cpu_share"] = benchmark::Counter(1024.0 / 44100.0 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The whole engine side as well: 61 effects (4-second WAVs, so each is a
// refilled ring) mixed and kept fed, with the notices handled between
// callbacks as the engine thread does.
void BM_Engine61Sounds(benchmark::State& state) {
  ManualClock clock;
  PullAudioOutput* output = nullptr;
  MixerConfig config;
  config.clock = &clock;
  config.makeOutput = [&] {
    auto o = std::make_unique<PullAudioOutput>(44100);
    // A borrowed pointer: ownership goes to the caller of makeOutput, so output is usable only
    // after the factory has run and while that object lives.
    output = o.get();
    return o;
  };
  MixerPlayer player(config);
  player.OpenDevice(nullptr, true);
  for (int i = 0; i < MAX_PLAYING_SOUNDS; ++i) {
    PlayRequest r{};
    std::snprintf(r.name, sizeof r.name, "%s", TestFiles().wav.c_str());
    r.repeat = SOUND_REPEAT_FOREVER;
    r.volume = 100;
    if (player.PlayFile(r, 100 + i) < 0) state.SkipWithError("play failed");
  }
  std::vector<int16_t> out(1024 * 2);
  uint64_t frames = 0;
  for (auto _ : state) {
    output->Pull(out.data(), 1024);
    frames += 1024;
    // The step is worked out from the total frame count, so truncated milliseconds do not add up
    // to drift. 1024 frames last 23.2 ms: the targets 23, 46, 69, 92 and 116 give steps of 23, 23,
    // 23, 23 and 24. The 1000 is the tick count taken as time zero.
    clock.Advance(uint32_t(frames * 1000 / 44100) - (clock.TickCount() - 1000));
    while (player.ServiceOneEvent()) {
    }
  }
  state.counters["cpu_share"] = benchmark::Counter(1024.0 / 44100.0 * double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_Mp3Source)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Mp3Plain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OggSource)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OggPlain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Mixer61Buffers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Engine61Sounds)->Unit(benchmark::kMicrosecond);

// Keeps each run's time per iteration so the comparisons can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions, compare the means; the other aggregates (median,
    // stddev, cv) are not times per iteration.
    for (const Run& r : runs)
      if (r.run_type != Run::RT_Aggregate || r.aggregate_name == "mean")
        times_[r.run_name.function_name] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // Time per iteration is the inverse of speed, so plain time over source time is the speed ratio:
  // 200 ms for the source against 190 ms plain prints 0.950. A pair with a missing half, as when a
  // filter leaves one out, prints nothing.
  void PrintRatios() const {
    auto ratio = [&](const char* ours, const char* plain) {
      auto a = times_.find(ours);
      auto b = times_.find(plain);
      if (a == times_.end() || b == times_.end() || a->second <= 0) return;
      std::printf("%s speed / %s speed = %.3f\n", ours, plain, b->second / a->second);
    };
    ratio("BM_Mp3Source", "BM_Mp3Plain");
    ratio("BM_OggSource", "BM_OggPlain");
  }

 private:
  // Keyed by bare function name, without suffixes such as the minimum time, so PrintRatios can
  // look entries up by the plain names.
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Creates the files up front, because the plain decoders call TestFiles inside their timed loops
  // and would otherwise count the encoding.
  TestFiles();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
