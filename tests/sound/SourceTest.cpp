// The sound sources: WAV reading and its refusals, the MP3 decoder's tag
// skipping, formats, duration and dither, Ogg Vorbis with its stream limits,
// memory files, and choosing a source by extension.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "SoundFixtures.h"
#include "sound/MemoryFile.h"
#include "sound/Mp3Dither.h"
#include "sound/Mp3Source.h"
#include "sound/OggSource.h"
#include "sound/SourceFactory.h"
#include "sound/WavSource.h"

namespace fs = std::filesystem;
using namespace fixtures;

namespace {

// Gives each test a folder named after it, relative to the working directory, so equal file names
// in two tests don't collide. The files stay after the run and are overwritten by the next one.
class SourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path("source_fixtures") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Returns the path so that writing and opening fit in one expression; the temporary string lives
  // until that expression ends, which keeps c_str() valid during the call. EXPECT is used because
  // ASSERT needs a function returning void.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    EXPECT_TRUE(WriteFile(Path(name), bytes));
    return Path(name);
  }
  fs::path dir_;
};

// Drains a source through the Read protocol: n goes in as the buffer size and comes back as the
// bytes delivered, and false means the end. The bytes are joined as little-endian pairs, and this
// only happens after all blocks are in, so a block of odd length does no harm.
std::vector<int16_t> ReadAll(SoundSource& source) {
  std::vector<uint8_t> bytes;
  uint8_t block[4096];
  for (;;) {
    uint32_t n = sizeof block;
    if (!source.Read(block, n)) break;
    bytes.insert(bytes.end(), block, block + n);
  }
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return samples;
}

// Little-endian bytes for patching a size field in a WAV header.
std::vector<uint8_t> Le32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }

}  // namespace

TEST_F(SourceTest, WavReadsFormatAndDataAndRewinds) {
  Pcm tone = Tone(440, 0.25, 22050, 2);
  WavSource wav;
  ASSERT_TRUE(wav.Open(Write("tone.wav", WavBytes(tone)).c_str()));
  const PcmFormat* f = wav.GetFormat();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->channels, 2);
  EXPECT_EQ(f->samplesPerSec, 22050u);
  EXPECT_EQ(f->blockAlign, 4);
  // 5513 frames of two channels are 11026 samples, or 22052 bytes.
  EXPECT_EQ(wav.GetDataLength(), int64_t(tone.samples.size() * 2));
  EXPECT_EQ(ReadAll(wav), tone.samples);
  // A read past the end must fail and also set n to 0, so a caller that only looks at n stops too.
  uint32_t n = 16;
  uint8_t b[16];
  EXPECT_FALSE(wav.Read(b, n));
  EXPECT_EQ(n, 0u);
  wav.Rewind();
  wav.Close();  // a closed reader opens again on the next read
  EXPECT_EQ(ReadAll(wav), tone.samples);
}

// Each case damages one place in a valid file and expects the error text of exactly that check, so
// changing a text or the order of the checks breaks this test.
TEST_F(SourceTest, WavRefusesBrokenFilesWithTheirReason) {
  std::vector<uint8_t> good = WavBytes(Tone(440, 0.01));
  std::vector<uint8_t> floatWav = WavBytes(Tone(440, 0.01), 3);
  std::vector<uint8_t> notRiff = good;
  // Offsets in the 44-byte header: 0 is "RIFF", 12 is "fmt ", 16 the fmt size and 36 is "data".
  notRiff[0] = 'X';
  std::vector<uint8_t> noFmt = good;
  noFmt[12] = 'x';
  std::vector<uint8_t> noData = good;
  noData[36] = 'x';
  // 24 bytes keep the fmt chunk header, which ends at 20, and only 4 of the 16 format bytes.
  std::vector<uint8_t> shortFmt(good.begin(), good.begin() + 24);
  // A fmt chunk that claims more bytes than the file has hides the data.
  std::vector<uint8_t> hugeFmt = good;
  auto size = Le32(0x7FFFFFF0);
  std::copy(size.begin(), size.end(), hugeFmt.begin() + 16);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"float.wav", floatWav, "not PCM format"},     {"notriff.wav", notRiff, "Can't find wave tag"},
      {"nofmt.wav", noFmt, "Can't find fmt tag"},    {"nodata.wav", noData, "can't find data tag"},
      {"shortfmt.wav", shortFmt, "Can't read wave format"}, {"hugefmt.wav", hugeFmt, "can't find data tag"},
      {"empty.wav", {}, "Can't find wave tag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavSource wav;
    EXPECT_FALSE(wav.Open(Write(c.name, c.bytes).c_str()));
    EXPECT_EQ(wav.ErrorText(), c.error);
    // A refused file must leave no half-read format behind.
    EXPECT_EQ(wav.GetFormat(), nullptr);
  }
  WavSource missing;
  EXPECT_FALSE(missing.Open(Path("nothere.wav").c_str()));
  EXPECT_EQ(missing.ErrorText(), "PATHNOTFOUND");
}

TEST_F(SourceTest, WavDataLongerThanTheFileIsCutToTheFile) {
  std::vector<uint8_t> bytes = WavBytes(Tone(440, 0.1));
  // Offset 40 holds the data size. The claim is almost 4 GiB while the file has 8820 data bytes,
  // and the reader must report the latter. Taken as a signed 32-bit number the claim would be -16.
  auto size = Le32(0xFFFFFFF0);
  std::copy(size.begin(), size.end(), bytes.begin() + 40);
  WavSource wav;
  ASSERT_TRUE(wav.Open(Write("long.wav", bytes).c_str()));
  EXPECT_EQ(wav.GetDataLength(), int64_t(bytes.size() - 44));
}

TEST_F(SourceTest, SourceIsChosenByExtensionInAnyCase) {
  // Every name gets the same valid WAV bytes, so only the extension can decide the outcome.
  const std::vector<uint8_t> wav = WavBytes(Tone(440, 0.05));
  struct Case {
    const char* name;
    bool opens;
  } cases[] = {{"a.wav", true}, {"b.WAV", true}, {"c.Wav", true}, {"d.wave", false},
               {"e", false},    {"f.mid", false}, {"g.txt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.name, wav);
    EXPECT_EQ(OpenSoundSource(path.c_str()) != nullptr, c.opens);
  }
  EXPECT_EQ(OpenSoundSource(nullptr), nullptr);
  // An .mp3 or .ogg name on WAV bytes finds no frames or no stream.
  EXPECT_EQ(OpenSoundSource(Write("h.mp3", wav).c_str()), nullptr);
  EXPECT_EQ(OpenSoundSource(Write("i.ogg", wav).c_str()), nullptr);
}

TEST_F(SourceTest, Mp3SkipsTheId3TagAndReportsMonoOrStereo) {
  struct Case {
    const char* name;
    Mp3Mode mode;
    int channels;
    uint32_t id3;
  } cases[] = {{"mono.mp3", Mp3Mode::Mono, 1, 0}, {"joint.mp3", Mp3Mode::JointStereo, 2, 0},
               {"tagged.mp3", Mp3Mode::Mono, 1, 1010}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mp3Options options;
    options.mode = c.mode;
    options.id3Size = c.id3;
    // The tone has as many channels as the mode calls for; Mp3Bytes takes the two from separate
    // arguments.
    const std::vector<uint8_t> bytes = Mp3Bytes(Tone(440, 1.0, 44100, c.channels), options);
    if (c.id3) {
      // The tag's size bytes are 0, 0, 7, 104: 1000 bytes after its header.
      EXPECT_EQ(bytes[6], 0);
      EXPECT_EQ(bytes[7], 0);
      EXPECT_EQ(bytes[8], 7);
      EXPECT_EQ(bytes[9], 104);
    }
    Mp3Source mp3;
    ASSERT_TRUE(mp3.Open(Write(c.name, bytes).c_str()));
    EXPECT_EQ(mp3.Id3Size(), c.id3);
    const PcmFormat* f = mp3.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->channels, c.channels);
    EXPECT_EQ(f->blockAlign, 2 * c.channels);
    EXPECT_EQ(f->samplesPerSec, 44100u);
    EXPECT_EQ(f->avgBytesPerSec, 44100u * f->blockAlign);
    // The decoded tone is the tone that went in.
    std::vector<int16_t> samples = ReadAll(mp3);
    ASSERT_GT(samples.size(), size_t(30000 * c.channels));
    // Skips 8000 frames to get past the encoder's start-up, then measures 22050 frames, which is
    // half a second and exactly 220 periods of 440 Hz. The 5 percent tolerance below allows for
    // lossy coding.
    const double amplitude = ToneAmplitude(samples.data() + 8000 * c.channels, 22050, c.channels, 440, 44100);
    EXPECT_NEAR(amplitude, 0.5 * 32767, 0.05 * 32767);
    // A rewound source gives the same start again.
    mp3.Rewind();
    // Only the lengths are compared, with four frames of tolerance.
    std::vector<int16_t> again = ReadAll(mp3);
    EXPECT_NEAR(double(again.size()), double(samples.size()), 4.0 * c.channels);
  }
}

TEST_F(SourceTest, Mp3DurationComesFromXingFramesOrFromTheBitrate) {
  const Pcm tone = Tone(440, 2.0);
  Mp3Options cbr;
  cbr.kbps = 128;
  Mp3Options vbr;
  vbr.vbrWithXing = true;
  const std::string cbrPath = Write("cbr.mp3", Mp3Bytes(tone, cbr));
  Mp3Source a;
  ASSERT_TRUE(a.Open(cbrPath.c_str()));
  // No flags means no Xing tag was found, so the duration has to come from the bitrate.
  EXPECT_EQ(a.Xing().flags, 0u);
  // File size / (bitrate / 8): the whole file at 16000 bytes a second.
  EXPECT_EQ(a.DurationMs(), fs::file_size(cbrPath) * 1000 / 16000);
  // The length is an estimate from whole bytes per millisecond: 88200 bytes a second round to 88,
  // so 2000 ms would give 176000 rather than 176400. The integer division has to be kept to match.
  EXPECT_EQ(a.GetDataLength(), int64_t((88200 + 500) / 1000 * a.DurationMs()));

  Mp3Source b;
  ASSERT_TRUE(b.Open(Write("vbr.mp3", Mp3Bytes(tone, vbr)).c_str()));
  // Bit 0 says that the tag holds a frame count, which the next check depends on.
  ASSERT_TRUE(b.Xing().flags & 1);
  // frames * 1152 samples at 44.1 kHz
  EXPECT_EQ(b.DurationMs(), uint64_t(b.Xing().frames) * 1152 * 1000 / 44100);
  // Encoder padding and whole frames make the file a little longer than the tone: 77 frames, for
  // example, are 2011 ms.
  EXPECT_NEAR(double(b.DurationMs()), 2000.0, 100.0);
}

TEST_F(SourceTest, Mp3WithoutFramesIsRefused) {
  std::vector<uint8_t> noise(20000);
  // The bytes rise by 7 modulo 256, so 0xFF is always followed by 0x06. A frame sync needs the top
  // three bits of that second byte set, so none can occur.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t(i * 7 + 3);
  Mp3Source mp3;
  EXPECT_FALSE(mp3.Open(Write("noise.mp3", noise).c_str()));
  EXPECT_FALSE(mp3.Open(Write("empty.mp3", {}).c_str()));
  // A lone tag header that claims 268435455 bytes to follow; skipping it leads far past the end of
  // the file.
  EXPECT_FALSE(mp3.Open(Write("tag.mp3", {'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}).c_str()));
  EXPECT_EQ(mp3.GetFormat(), nullptr);
}

TEST(Mp3Dither, FullScaleBecomes32767WhateverTheState) {
  DitherState states[] = {{}, {4000, -3000, 2000, 12345}, {-2000, 1000, -1000, 0xFFFFFFFF}, {0, 0, 0, 777}};
  for (DitherState d : states) {
    SCOPED_TRACE(::testing::Message() << d.error0 << "," << d.error1 << "," << d.error2 << "," << d.random);
    // 0x10000000 is 1.0 with 28 fraction bits. Shifted down by 13 it gives 32768, one more than 16
    // bits hold, so it must be clipped. The second call checks that clipping leaves no error
    // behind that would lower the next sample.
    EXPECT_EQ(DitherSample(0x10000000, d), 32767);
    EXPECT_EQ(DitherSample(0x10000000, d), 32767);
    // 0x4000 is two output steps below negative full scale, so the result has to be clipped even
    // with dither added.
    EXPECT_EQ(DitherSample(-0x10000000 - 0x4000, d), -32768);
  }
  // Through a run of ordinary samples the state stays small and a full-scale
  // sample still converts to the top value.
  DitherState d;
  // The products stay below 0x10000000, so the input climbs from -0x08000000 in steps of 7919.
  for (int i = 0; i < 1000; ++i) DitherSample(int32_t((i * 7919) % 0x10000000) - 0x08000000, d);
  EXPECT_EQ(DitherSample(0x10000000, d), 32767);
  // Near full scale the 64-bit sum does not wrap round.
  DitherState high{0x3FFF, -0x3FFF, 0x3FFF, 5};
  EXPECT_EQ(DitherSample(0x7FFFFFFF, high), 32767);
}

TEST(Mp3Dither, FollowsTheErrorFeedbackExactly) {
  DitherState d;
  // random 0: r = 1013904223 (low 13 bits 0x1A5F); out = s + 4096 + 0x1A5F - 0.
  const int16_t first = DitherSample(0x01000000, d);
  // Repeats the conversion by hand. The rounding term and the random bits add 4096 + 4959 = 9055,
  // which the mask cuts to 8192, so the sample is 2049 instead of 2048 and error0 becomes -8192.
  const int64_t out = (0x01000000 + 4096 + (1013904223u & 0x1FFF)) & ~0x1FFF;
  EXPECT_EQ(first, int16_t(out >> 13));
  EXPECT_EQ(d.error0, int32_t(0x01000000 - out));
  EXPECT_EQ(d.error1, 0);
  EXPECT_EQ(d.random, 1013904223u);
  DitherSample(0, d);
  // The next call must hand on half of the previous error: -8192 / 2 = -4096.
  EXPECT_EQ(d.error1, int32_t(0x01000000 - out) / 2);
}

TEST_F(SourceTest, OggDecodesOneStreamOfOneOrTwoChannels) {
  for (int channels : {1, 2}) {
    SCOPED_TRACE(channels);
    const Pcm tone = Tone(440, 1.0, 44100, channels);
    OggSource ogg;
    ASSERT_TRUE(ogg.Open(Write("tone" + std::to_string(channels) + ".ogg", OggBytes(tone)).c_str()));
    const PcmFormat* f = ogg.GetFormat();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->channels, channels);
    EXPECT_EQ(f->samplesPerSec, 44100u);
    // An Ogg source reports -1 in place of a byte count, so callers can't rely on a length here.
    EXPECT_EQ(ogg.GetDataLength(), -1);
    std::vector<int16_t> samples = ReadAll(ogg);
    // Vorbis records the exact end position, so the sample count must match the input, unlike MP3
    // with its padding.
    EXPECT_EQ(samples.size(), tone.samples.size());
    const double amplitude = ToneAmplitude(samples.data() + 8000 * channels, 22050, channels, 440, 44100);
    EXPECT_NEAR(amplitude, 0.5 * 32767, 0.05 * 32767);
    ASSERT_TRUE(ogg.Rewind());
    EXPECT_EQ(ReadAll(ogg).size(), samples.size());
    // A request for zero bytes must return false, not succeed with nothing delivered.
    uint32_t zero = 0;
    uint8_t b[4];
    EXPECT_FALSE(ogg.Read(b, zero));
  }
}

TEST_F(SourceTest, OggWithChainedStreamsOrSixChannelsIsRefused) {
  // One object takes all three refusals in turn, so a failed Open must also leave it fit for the
  // next.
  OggSource ogg;
  EXPECT_FALSE(ogg.Open(Write("chained.ogg", OggBytes(Tone(440, 0.5), true)).c_str()));
  EXPECT_FALSE(ogg.Open(Write("six.ogg", OggBytes(Tone(440, 0.5, 44100, 6))).c_str()));
  std::vector<uint8_t> cut = OggBytes(Tone(440, 0.5));
  // The first Ogg page, with the identification header, takes 58 bytes. Cutting at 60 keeps it but
  // loses the comment and setup headers that decoding needs.
  cut.resize(60);
  EXPECT_FALSE(ogg.Open(Write("cut.ogg", cut).c_str()));
  EXPECT_EQ(ogg.GetFormat(), nullptr);
}

TEST_F(SourceTest, MemoryFileHoldsTheWholeWav) {
  const Pcm tone = Tone(440, 0.2);
  MemoryFile memory;
  ASSERT_TRUE(memory.Load(Write("m.wav", WavBytes(tone)).c_str()));
  EXPECT_EQ(memory.GetDataLength(), int64_t(tone.samples.size() * 2));
  EXPECT_EQ(ReadAll(memory), tone.samples);
  // After Close a Rewind is enough to read the same samples again, without a second Load.
  memory.Close();
  memory.Rewind();
  EXPECT_EQ(ReadAll(memory), tone.samples);
  MemoryFile bad;
  // Format tag 3 must be refused here as it is by WavSource, leaving no format to query.
  EXPECT_FALSE(bad.Load(Write("f.wav", WavBytes(tone, 3)).c_str()));
  EXPECT_EQ(bad.GetFormat(), nullptr);
  EXPECT_FALSE(bad.Load(Path("missing.wav").c_str()));
}
