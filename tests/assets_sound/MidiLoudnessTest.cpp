// One composition in both music formats the game plays: the Ogg rendered as
// the pack renders its tracks, and the MIDI file synthesised at play time.
// Played as background music through the game's mixer at the same volume
// setting, the two come out equally loud.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Compositions.h"
#include "MidiWriter.h"
#include "MixerTestSupport.h"
#include "OggWriter.h"
#include "SongRenderer.h"

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// RMS level in dBFS of six seconds of the track, after two seconds of start.
double PlayedLevel(const std::string& soundfont, const fs::path& track) {
  MixerHarness h(soundfont);
  if (!h.Open() || h.player().PlayBkMusic(track.string().c_str(), true, 9001) != 1) return -200;
  h.Step(2 * MixerHarness::kRate);
  const std::vector<int16_t> out = h.Step(6 * MixerHarness::kRate);
  double sum = 0;
  for (int16_t v : out) sum += double(v) * v;
  return 20 * std::log10(std::sqrt(sum / double(out.size())) / 32768.0);
}

TEST(MusicLoudness, MidiAndOggOfTheSameSongPlayEquallyLoud) {
  const std::string soundfont = PackSoundfont();
  if (soundfont.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  const fs::path dir = fs::absolute("midi_loudness_" + std::to_string(getpid()));
  fs::create_directories(dir);
  for (const auto& [name, song] : {std::pair{"lounge", LoungeSong()}, std::pair{"bossa", BossaSong()}}) {
    SCOPED_TRACE(name);
    Write(dir / "song.ogg", OggFileBytes(RenderSongLoop(song, soundfont), 2, kSampleRate, 0.3f));
    Write(dir / "song.mid", MidiFileBytes(song));
    const double ogg = PlayedLevel(soundfont, dir / "song.ogg");
    const double midi = PlayedLevel(soundfont, dir / "song.mid");
    std::printf("%s: Ogg %.1f dBFS, MIDI %.1f dBFS RMS, MIDI - Ogg %+.1f dB\n", name, ogg, midi, midi - ogg);
    EXPECT_GT(ogg, -40.0);
    EXPECT_NEAR(midi, ogg, 1.5);
  }
  fs::remove_all(dir);
}

}  // namespace
