// The generated background music: a MIDI file the game's player accepts
// (lower-case .mid, General MIDI, a loop of 60-120 s with every note ended
// before the loop point) and two Ogg loops that decode through the game's own
// source, join without a jump at the seam and come out the same every run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "MixerTestSupport.h"
#include "SoundCheck.h"
#include "SoundPack.h"

namespace fs = std::filesystem;

namespace {

class BackgroundMusicTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(Root());
    WriteBackgroundMusic(Root() / "a");
  }
  static void TearDownTestSuite() { fs::remove_all(Root()); }
  static fs::path Root() { return fs::absolute("assets_sound_music_" + std::to_string(getpid())); }
  static fs::path Music() { return Root() / "a" / "sound" / "bkmusic"; }
};

TEST_F(BackgroundMusicTest, FolderHoldsTwoOggLoopsAndOneLowerCaseMidi) {
  EXPECT_EQ(FilesBelow(Music()), (std::vector<std::string>{"ballad.ogg", "bossa.ogg", "lounge.mid"}));
}

TEST_F(BackgroundMusicTest, MidiTrackIsAGeneralMidiLoopOfSixtyToOneHundredTwentySeconds) {
  const MidiSummary m = ReadMidi(FileBytes(Music() / "lounge.mid"));
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_LE(m.format, 1);
  EXPECT_GE(m.seconds, 60.0);
  EXPECT_LE(m.seconds, 120.0);
  EXPECT_GT(m.notes, 200);
  EXPECT_GT(m.drumNotes, 0);
  EXPECT_GE(m.programsAtStart, 3);
  // A note still sounding at the loop point would hang or be cut on repeat.
  EXPECT_EQ(m.hangingNotes, 0);
}

TEST_F(BackgroundMusicTest, OggLoopsDecodeWithFormatLengthAndAQuietSeam) {
  for (const char* name : {"bossa.ogg", "ballad.ogg"}) {
    SCOPED_TRACE(name);
    const DecodedSound sound = DecodeSound(Music() / name);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.samplesPerSec, 44100u);
    EXPECT_GE(sound.Seconds(), 60.0);
    EXPECT_LE(sound.Seconds(), 120.0);
    // Background music sits well below full scale, but it is no whisper.
    EXPECT_LT(sound.Peak(), 32000);
    EXPECT_GT(sound.Peak(), 32767 / 8);
    EXPECT_LT(std::fabs(sound.DcOffset()), 0.002);
    // Where the track repeats, the last frame runs on into the first: no
    // step that would be heard as a click.
    const size_t n = sound.samples.size();
    ASSERT_GE(n, 4u);
    for (size_t c = 0; c < 2; ++c)
      EXPECT_LT(std::abs(int(sound.samples[n - 2 + c]) - int(sound.samples[c])), 1600) << "channel " << c;
  }
}

// Each track plays as background music through the game's own mixer (the
// MIDI one through its synthesiser) and at the same volume setting they come
// out within a few decibels of each other, whichever one the pick lands on.
TEST_F(BackgroundMusicTest, EveryTrackPlaysAsBackgroundMusicAtASimilarLoudness) {
  const std::string soundfont = FindSoundfont();
  if (soundfont.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  std::map<std::string, double> db;
  for (const std::string& name : FilesBelow(Music())) {
    SCOPED_TRACE(name);
    MixerHarness h(soundfont);
    ASSERT_TRUE(h.Open());
    ASSERT_EQ(h.player().PlayBkMusic((Music() / name).string().c_str(), true, 9001), 1);
    h.Step(2 * 44100);
    const std::vector<int16_t> out = h.Step(6 * 44100);
    double sum = 0;
    for (int16_t v : out) sum += double(v) * v;
    db[name] = 20 * std::log10(std::sqrt(sum / double(out.size())) / 32768.0);
    EXPECT_GT(db[name], -40.0);
  }
  ASSERT_EQ(db.size(), 3u);
  double lo = 0, hi = -200;
  for (const auto& [name, level] : db) {
    lo = std::min(lo, level);
    hi = std::max(hi, level);
    std::printf("%s: %.1f dBFS RMS\n", name.c_str(), level);
  }
  EXPECT_LT(hi - lo, 6.0);
}

TEST_F(BackgroundMusicTest, TwoRunsWriteIdenticalBytes) {
  WriteBackgroundMusic(Root() / "b");
  for (const std::string& name : FilesBelow(Music())) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FileBytes(Music() / name), FileBytes(Root() / "b" / "sound" / "bkmusic" / name));
  }
}

}  // namespace
