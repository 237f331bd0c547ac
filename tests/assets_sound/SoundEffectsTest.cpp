// The generated effects: every file the game plays is there under its exact
// name, decodes through the game's own sources with the expected format and
// length, stays off full scale, starts and ends quietly, and comes out the
// same on every run.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "SoundCheck.h"
#include "SoundPack.h"

namespace fs = std::filesystem;

namespace {

struct Expected {
  const char* path;
  double minSeconds;
  double maxSeconds;
};

// Lengths are what the game was laid out for; the MP3 decodes a little
// longer than its input (the encoder's delay and frame padding).
const Expected kEffects[] = {
    {"sound/btnfocus.wav", 0.04, 0.06},     {"sound/enter.wav", 0.45, 0.55},
    {"sound/exit.wav", 0.45, 0.55},         {"sound/ready.wav", 0.35, 0.45},
    {"sound/Warn.wav", 0.55, 0.65},         {"sound/hurry/hurry1.wav", 0.7, 0.9},
    {"sound/hurry/hurry2.wav", 0.7, 0.9},   {"sound/clock.mp3", 0.28, 0.40},
    {"pool2/sound/combo.wav", 0.9, 1.1},    {"pool2/sound/combo3.wav", 1.4, 1.6},
    {"sound/CueHitBall.wav", 0.12, 0.18},   {"sound/CollideEdge.wav", 0.12, 0.18},
    {"sound/Collide.wav", 0.08, 0.12},      {"sound/Pocket.wav", 0.35, 0.45},
    {"sound/win.ogg", 2.0, 4.0},            {"sound/loss.ogg", 2.0, 4.0},
};

class SoundEffectsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(Root());
    WriteSoundEffects(Root() / "a");
  }
  static void TearDownTestSuite() { fs::remove_all(Root()); }
  // One folder per process: CTest may run the cases side by side.
  static fs::path Root() { return fs::absolute("assets_sound_effects_" + std::to_string(getpid())); }
};

TEST_F(SoundEffectsTest, EveryEffectDecodesWithItsFormatAndLength) {
  for (const Expected& e : kEffects) {
    SCOPED_TRACE(e.path);
    const fs::path path = Root() / "a" / e.path;
    ASSERT_TRUE(fs::is_regular_file(path));
    const DecodedSound sound = DecodeSound(path);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.format.formatTag, 1);
    EXPECT_EQ(sound.format.channels, 1);
    EXPECT_EQ(sound.format.samplesPerSec, 44100u);
    EXPECT_EQ(sound.format.bitsPerSample, 16);
    EXPECT_GE(sound.Seconds(), e.minSeconds);
    EXPECT_LE(sound.Seconds(), e.maxSeconds);
    // Off full scale, but not so quiet that it would be lost under the others.
    EXPECT_LT(sound.Peak(), 32000);
    EXPECT_GT(sound.Peak(), 32767 / 4);
    EXPECT_LT(std::fabs(sound.DcOffset()), 0.002);
  }
}

TEST_F(SoundEffectsTest, WavFilesHaveTheCanonicalHeaderAndSilentEnds) {
  for (const Expected& e : kEffects) {
    const std::string name = e.path;
    if (name.substr(name.size() - 4) != ".wav") continue;
    SCOPED_TRACE(name);
    const std::vector<uint8_t> bytes = FileBytes(Root() / "a" / name);
    ASSERT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.begin() + 36, bytes.begin() + 40), "data");
    const uint32_t dataSize = uint32_t(bytes[40] | bytes[41] << 8 | bytes[42] << 16 | uint32_t(bytes[43]) << 24);
    EXPECT_EQ(dataSize + 44u, bytes.size());
    // Fades at both ends: no click when the sound starts or is cut off.
    const DecodedSound sound = DecodeSound(Root() / "a" / name);
    ASSERT_FALSE(sound.samples.empty());
    EXPECT_LT(std::abs(int(sound.samples.front())), 64);
    EXPECT_LT(std::abs(int(sound.samples.back())), 64);
  }
}

// Each table sound sits where its material puts it: the resin click bright,
// the rubber cushion low, the cue's knock in between, the pocket dull.
TEST_F(SoundEffectsTest, TableSoundsHaveTheirCharacter) {
  struct Character {
    const char* path;
    double minHz;
    double maxHz;
  };
  const Character cases[] = {
      {"sound/Collide.wav", 2500, 8000},
      {"sound/CollideEdge.wav", 60, 600},
      {"sound/CueHitBall.wav", 700, 2500},
      {"sound/Pocket.wav", 150, 1500},
      {"sound/btnfocus.wav", 1200, 4000},
  };
  for (const Character& c : cases) {
    const double hz = SpectralCentroid(DecodeSound(Root() / "a" / c.path));
    EXPECT_GE(hz, c.minHz) << c.path;
    EXPECT_LE(hz, c.maxHz) << c.path;
  }
}

TEST_F(SoundEffectsTest, RandomPickFoldersHoldOnlyAudio) {
  for (const std::string& name : FilesBelow(Root() / "a" / "sound" / "hurry")) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(DecodeSound(Root() / "a" / "sound" / "hurry" / name).opened);
  }
  EXPECT_EQ(FilesBelow(Root() / "a" / "sound" / "hurry").size(), 2u);
}

TEST_F(SoundEffectsTest, TwoRunsWriteIdenticalBytes) {
  WriteSoundEffects(Root() / "b");
  const std::vector<std::string> first = FilesBelow(Root() / "a");
  ASSERT_EQ(first, FilesBelow(Root() / "b"));
  ASSERT_EQ(first.size(), std::size(kEffects));
  for (const std::string& name : first) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FileBytes(Root() / "a" / name), FileBytes(Root() / "b" / name));
  }
}

TEST_F(SoundEffectsTest, WritingOverAnExistingPackReplacesIt) {
  const fs::path dir = Root() / "c";
  fs::create_directories(dir / "sound");
  {
    std::FILE* f = std::fopen((dir / "sound" / "Collide.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("old", f);
    std::fclose(f);
  }
  WriteSoundEffects(dir);
  EXPECT_EQ(FileBytes(dir / "sound" / "Collide.wav"), FileBytes(Root() / "a" / "sound" / "Collide.wav"));
}

TEST(SoundPackErrors, UnwritableDirectoryIsReported) {
  const fs::path blocker = fs::absolute("assets_sound_blocker_" + std::to_string(getpid()));
  fs::remove_all(blocker);
  {
    std::FILE* f = std::fopen(blocker.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  // A plain file where the program directory should be.
  EXPECT_THROW(WriteSoundEffects(blocker), std::runtime_error);
  fs::remove(blocker);
}

}  // namespace
