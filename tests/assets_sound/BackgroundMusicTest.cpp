// The generated background music: a MIDI file the game's player accepts
// (lower-case .mid, General MIDI, a loop of 60-120 s with every note ended
// before the loop point) and two Ogg loops that decode through the game's own
// source, join without a jump at the seam and come out the same every run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include <unistd.h>

#include "SoundCheck.h"
#include "SoundPack.h"
#include "platform/ByteReader.h"

namespace fs = std::filesystem;

namespace {

struct MidiSummary {
  bool ok = false;
  std::string error;
  uint16_t format = 0;
  double seconds = 0;     // at the end-of-track event
  int notes = 0;
  int hangingNotes = 0;   // note-ons without a note-off before the end
  int drumNotes = 0;
  int programsAtStart = 0;
};

uint32_t VarLen(ByteReader& r) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = r.U8();
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v;
  }
  return v;
}

// Reads a single-tempo format 0 or 1 file far enough to time it and to see
// that its notes are balanced.
MidiSummary ReadMidi(const std::vector<uint8_t>& bytes) {
  MidiSummary s;
  ByteReader r(bytes.data(), bytes.size());
  char tag[4];
  r.Bytes(tag, 4);
  if (std::string(tag, 4) != "MThd" || r.U32Be() != 6) return s.error = "no MThd", s;
  s.format = r.U16Be();
  const uint16_t tracks = r.U16Be();
  const uint16_t ppq = r.U16Be();
  if (s.format > 1 || tracks == 0 || ppq == 0 || (ppq & 0x8000)) return s.error = "header", s;
  uint32_t tempo = 500000;
  uint32_t endTick = 0;
  for (int t = 0; t < tracks && r.Ok(); ++t) {
    r.Bytes(tag, 4);
    const uint32_t length = r.U32Be();
    if (std::string(tag, 4) != "MTrk" || length > r.Remaining()) return s.error = "track", s;
    const size_t end = r.Position() + length;
    uint32_t tick = 0;
    uint8_t status = 0;
    std::map<int, int> sounding;
    bool ended = false;
    while (r.Ok() && r.Position() < end && !ended) {
      tick += VarLen(r);
      uint8_t b = r.U8();
      if (b == 0xFF) {
        const uint8_t type = r.U8();
        const uint32_t len = VarLen(r);
        if (type == 0x51 && len == 3) tempo = uint32_t(r.U8()) << 16 | uint32_t(r.U8()) << 8 | r.U8();
        else r.Skip(len);
        if (type == 0x2F) ended = true;
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        r.Skip(VarLen(r));
        continue;
      }
      uint8_t first;
      if (b & 0x80) {
        status = b;
        first = r.U8();
      } else {
        first = b;  // running status
      }
      const int kind = status >> 4, ch = status & 15;
      const uint8_t second = (kind == 0xC || kind == 0xD) ? 0 : r.U8();
      if (kind == 0xC && tick == 0) ++s.programsAtStart;
      if (kind == 0x9 && second > 0) {
        ++s.notes;
        if (ch == 9) ++s.drumNotes;
        ++sounding[ch * 128 + first];
      } else if (kind == 0x8 || (kind == 0x9 && second == 0)) {
        if (sounding[ch * 128 + first] > 0) --sounding[ch * 128 + first];
      }
    }
    if (!ended) return s.error = "no end of track", s;
    for (const auto& [key, count] : sounding) s.hangingNotes += count;
    endTick = std::max(endTick, tick);
    r.Seek(end);
  }
  if (!r.Ok()) return s.error = "truncated", s;
  s.seconds = double(endTick) * tempo / 1e6 / ppq;
  s.ok = true;
  return s;
}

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
    EXPECT_LT(sound.Peak(), 32000);
    EXPECT_GT(sound.Peak(), 32767 / 4);
    EXPECT_LT(std::fabs(sound.DcOffset()), 0.002);
    // Where the track repeats, the last frame runs on into the first: no
    // step that would be heard as a click.
    const size_t n = sound.samples.size();
    ASSERT_GE(n, 4u);
    for (size_t c = 0; c < 2; ++c)
      EXPECT_LT(std::abs(int(sound.samples[n - 2 + c]) - int(sound.samples[c])), 1600) << "channel " << c;
  }
}

TEST_F(BackgroundMusicTest, TwoRunsWriteIdenticalBytes) {
  WriteBackgroundMusic(Root() / "b");
  for (const std::string& name : FilesBelow(Music())) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FileBytes(Music() / name), FileBytes(Root() / "b" / "sound" / "bkmusic" / name));
  }
}

}  // namespace
