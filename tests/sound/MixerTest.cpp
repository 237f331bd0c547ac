// The engine's playing and queued sounds on the software mixer, stepped frame
// by frame through a pull-on-demand output and a manual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "MixerTestSupport.h"
#include "sound/MidiPlayer.h"

using namespace fixtures;

namespace {

// Checks the volume mapping and MixerPlayer by exact sample values and exact frame positions. A
// test writes its sound files into a FixtureDir, starts them through a MixerHarness and calls
// Step, which mixes frames, moves the clock and then lets the player handle its notices. The end
// of a sound therefore shows only after the Step that reaches it, which is why tests stop a little
// short, look, and then take the last step. Step returns interleaved stereo: frame n is at out[2 *
// n] on the left and the next index on the right. End notices gather in the harness window until
// Take empties it.
constexpr int32_t kFirst = 9001;  // ids in these tests are chosen by the test

}  // namespace

// Levels run from 0 for volume 100 down to -10000 for volume 0. Volumes outside 0 to 100 act as
// the nearer end, so 150 gives 0 and -5 gives -10000.
TEST(VolumeMapping, HundredthsOfADecibelAsSpecifiedAndClamped) {
  struct Case {
    int32_t volume;
    int32_t level;
  } cases[] = {{100, 0},    {90, -130},   {75, -353},   {50, -829}, {25, -1591},
               {10, -2501}, {1, -4376},   {0, -10000},  {150, 0},   {-5, -10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(VolumeToLevel(c.volume), c.level);
  }
  // The MIDI levels here are 0.96 of the wave levels for the same volume: -829 * 0.96 is -795.84,
  // which rounds to -796, and volume 0 stops at -9600 instead of -10000.
  EXPECT_EQ(MidiVolumeLevel(100), 0);
  EXPECT_EQ(MidiVolumeLevel(50), -796);
  EXPECT_EQ(MidiVolumeLevel(10), -2401);
  EXPECT_EQ(MidiVolumeLevel(0), -9600);
}

TEST(Mixer, OutputCarriesTheVolumeAsGain) {
  FixtureDir dir("mixer_fixtures");
  const std::string dc = dir.Write("dc.wav", ConstantWav(0.5, 10000));
  struct Case {
    int32_t volume;
    // A level turns into gain as 10 to the power level / 2000. For volume 50 that is about 0.385,
    // so an input of 10000 comes out near 3850.
    double expected;  // output sample
  } cases[] = {{100, 10000}, {50, 10000 * std::pow(10.0, -829 / 2000.0)}, {0, 0}, {150, 10000}, {-5, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    // Each volume gets a fresh harness; in a shared one the half-second sound of the previous case
    // would still be playing and add to the output.
    MixerHarness h;
    ASSERT_TRUE(h.Open());
    ASSERT_EQ(h.player().PlayFile(Request(dc, 0, 0, c.volume), kFirst), kFirst);
    std::vector<int16_t> out = h.Step(441);
    EXPECT_NEAR(out[200], c.expected, 1.0);  // left
    EXPECT_NEAR(out[201], c.expected, 1.0);  // right: mono goes to both
  }
  // Volume 50 is -8.29 dB.
  EXPECT_NEAR(20 * std::log10(std::pow(10.0, -829 / 2000.0)), -8.29, 0.005);
}

TEST(Mixer, SoundsAddUpAndOtherRatesAreConverted) {
  FixtureDir dir("mixer_fixtures");
  const std::string a = dir.Write("a.wav", ConstantWav(0.5, 3000));
  const std::string b = dir.Write("b.wav", ConstantWav(0.5, 4000, 22050));
  Pcm eight;
  eight.rate = 11025;
  eight.samples.assign(5000, int16_t(64 * 256));  // 8-bit 192 -> +64 * 256
  const std::string c = dir.Write("c.wav", WavBytes(eight, 1, 8));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  ASSERT_GT(h.player().PlayFile(Request(a), kFirst), 0);
  ASSERT_GT(h.player().PlayFile(Request(b), kFirst + 1), 0);
  ASSERT_GT(h.player().PlayFile(Request(c), kFirst + 2), 0);
  std::vector<int16_t> out = h.Step(441);
  // All three play at full volume, so the sum is 3000 + 4000 + 16384 = 23384. The 22050 and 11025
  // Hz files must keep their value through the rate conversion.
  EXPECT_NEAR(out[400], 3000 + 4000 + 64 * 256, 2);
  // Loud sounds together clip at full scale instead of wrapping round.
  const std::string loud = dir.Write("loud.wav", ConstantWav(0.5, 30000));
  h.player().PlayFile(Request(loud), kFirst + 3);
  out = h.Step(441);
  // The sum is now 23384 + 30000 = 53384. Cut to 16 bits without the limit it would turn into
  // -12152.
  EXPECT_EQ(out[400], 32767);
}

TEST(Mixer, OneSecondWavIsOneShotAndEndsAtItsLastByte) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("one.wav", WavBytes(Tone(440, 1.0)));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  ASSERT_EQ(h.player().PlayFile(Request(wav, 0, 1), kFirst), kFirst);
  const SoundItem* item = h.player().FindPlaying(kFirst);
  ASSERT_NE(item, nullptr);
  // One second of mono 16-bit sound is 88200 bytes and fits into the three-second buffer of
  // 264600. Such a wave needs no refills, so its one segment is the whole sound and not a
  // half-second piece.
  EXPECT_FALSE(item->segmented);
  EXPECT_EQ(item->segment, 88200u);
  EXPECT_EQ(item->bufferSize, 6u * 44100u);
  // Stops one frame short, so that the next single frame proves the end falls exactly on frame
  // 44100.
  h.Step(44100 - 1, 441);
  EXPECT_TRUE(h.player().IsPlaying(kFirst));
  EXPECT_TRUE(h.window().Take().empty());
  h.Step(1);
  EXPECT_FALSE(h.player().IsPlaying(kFirst));
  EXPECT_EQ(h.window().Take(), (std::vector<PostedMessage>{{WM_SOUND_END, kFirst, SOUND_END_PLAYED}}));
}

TEST(Mixer, OneSecondOggRunsSegmentedForThreeSeconds) {
  FixtureDir dir("mixer_fixtures");
  const std::string ogg = dir.Write("one.ogg", OggBytes(Tone(440, 1.0)));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  ASSERT_EQ(h.player().PlayFile(Request(ogg, 0, 1), kFirst), kFirst);
  const SoundItem* item = h.player().FindPlaying(kFirst);
  ASSERT_NE(item, nullptr);
  // Unlike the wave of the same length, an Ogg is segmented even though it fits the buffer. Its
  // end is thus found at a half-second notice, not at its last sample.
  EXPECT_TRUE(item->segmented);
  EXPECT_NE(item->dryTick, SOUND_NOT_DRY);  // the start already ran the source dry
  // The notices at 0.5 .. 2.5 s keep it going; the one at 3 s ends it.
  std::vector<int16_t> out = h.Step(3 * 44100 - 441);
  EXPECT_TRUE(h.player().IsPlaying(kFirst));
  EXPECT_GT(Rms(out.data(), 22050, 2), 5000);             // the tone
  // Frame 66150 is 1.5 s, half a second after the tone's end. An exact zero means the rest of the
  // buffer holds silence and no stale or repeated sound.
  EXPECT_EQ(Rms(out.data() + 2 * 66150, 22050, 2), 0.0);  // then silence
  h.Step(441);
  EXPECT_FALSE(h.player().IsPlaying(kFirst));
  EXPECT_EQ(h.window().Take(), (std::vector<PostedMessage>{{WM_SOUND_END, kFirst, SOUND_END_PLAYED}}));
}

TEST(Mixer, LongSoundIsRefilledSegmentBySegment) {
  FixtureDir dir("mixer_fixtures");
  const Pcm tone = Tone(441, 5.0);  // 441 Hz: whole periods in every 10 ms
  const std::string wav = dir.Write("five.wav", WavBytes(tone));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  ASSERT_EQ(h.player().PlayFile(Request(wav, 0, 1), kFirst), kFirst);
  EXPECT_TRUE(h.player().FindPlaying(kFirst)->segmented);
  std::vector<int16_t> out = h.Step(5 * 44100);
  // Every sample of the five seconds came out in order, through the refills.
  for (size_t i = 0; i < tone.samples.size(); i += 997) {
    ASSERT_EQ(out[2 * i], tone.samples[i]) << "frame " << i;
  }
  // Dry during the refill at 3 s; it ends at the first notice after 5.5 s.
  h.Step(uint64_t(0.5 * 44100) - 441);
  // The samples ran out at 5.0 s and 5.49 s are mixed, yet the sound is still listed, because a
  // segmented sound ends only when a notice is handled.
  EXPECT_TRUE(h.player().IsPlaying(kFirst));
  h.Step(441);
  EXPECT_FALSE(h.player().IsPlaying(kFirst));
}

TEST(Mixer, LoopingTrackRestartsRightAfterItsLastSegment) {
  FixtureDir dir("mixer_fixtures");
  const Pcm tone = Tone(441, 3.7);
  const std::string wav = dir.Write("loop.wav", WavBytes(tone));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  ASSERT_EQ(h.player().PlayFile(Request(wav, SOUND_REPEAT_FOREVER, 1), kFirst), kFirst);
  // Its last bytes are in the segment that plays from 3.5 to 4.0 s.
  h.Step(4 * 44100 - 441);
  // The first 441 frames finish the segment at 4.0 s; the other 4410 are the first tenth of a
  // second after the restart.
  std::vector<int16_t> out = h.Step(441 + 4410);
  const SoundItem* item = h.player().FindPlaying(kFirst);
  ASSERT_NE(item, nullptr);
  // The position is in bytes: 4410 frames of mono 16-bit sound are 8820. A restart at 3.7 s, where
  // the samples end, would give a larger value.
  EXPECT_EQ(item->buffer->GetCurrentPosition(), 4410u * 2);  // started again at 4.0 s
  // An endless repeat is a counter that starts at 0xFFFFFFFF and drops by one at a restart, so
  // this value means exactly one restart.
  EXPECT_EQ(item->repeat, 0xFFFFFFFFu - 1);
  // The sound after the restart is the start of the tone.
  for (size_t i = 0; i < 4410; i += 101) ASSERT_EQ(out[2 * (441 + i)], tone.samples[i]) << i;
  // About five more rounds of 4 s. The request asked for a notice, but one is due only at the real
  // end, so restarts must post nothing.
  h.Step(20 * 44100, 4410);
  EXPECT_TRUE(h.player().IsPlaying(kFirst));
  EXPECT_TRUE(h.window().Take().empty());
}

TEST(Mixer, RepeatTwoPlaysThreeTimes) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("short.wav", ConstantWav(0.1, 1000));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  // The repeat value counts the extra plays: 2 gives three plays of 4410 frames, 13230 in all, and
  // one notice after the last.
  ASSERT_EQ(h.player().PlayFile(Request(wav, 2, 1), kFirst), kFirst);
  std::vector<int16_t> out = h.Step(3 * 4410 - 441);
  EXPECT_TRUE(h.player().IsPlaying(kFirst));
  EXPECT_EQ(out[2 * (3 * 4410 - 442)], 1000);
  h.Step(441);
  EXPECT_FALSE(h.player().IsPlaying(kFirst));
  EXPECT_EQ(h.window().Take().size(), 1u);
}

TEST(Mixer, MissingOrUnknownFilesAreRefused) {
  FixtureDir dir("mixer_fixtures");
  MixerHarness h;
  EXPECT_EQ(h.player().PlayFile(Request(dir.Write("x.wav", ConstantWav(0.1, 1))), kFirst), SOUND_REFUSED);  // no device
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.player().PlayFile(Request(dir.Path("missing.wav")), kFirst), SOUND_REFUSED);
  // This file and the next hold valid wave data; the name alone gets them refused. The extension
  // must match as a whole, so .wave fails, while letter case does not matter for .wav.
  EXPECT_EQ(h.player().PlayFile(Request(dir.Write("noext", ConstantWav(0.1, 1))), kFirst), SOUND_REFUSED);
  EXPECT_EQ(h.player().PlayFile(Request(dir.Write("y.wave", ConstantWav(0.1, 1))), kFirst), SOUND_REFUSED);
  EXPECT_EQ(h.player().PlayFile(Request(dir.Write("z.WAV", ConstantWav(0.1, 1))), kFirst), kFirst);
  // A header whose rates disagree cannot be given a buffer.
  std::vector<uint8_t> bad = ConstantWav(0.1, 1);
  // The true value is 44100 * 2 = 88200, or 0x15888. Setting its low byte to 0xFF makes it 88319,
  // which no longer fits the sample rate and sample size.
  bad[28] = 0xFF;  // average bytes per second
  EXPECT_EQ(h.player().PlayFile(Request(dir.Write("bad.wav", bad)), kFirst + 1), SOUND_REFUSED);
  // Only z.WAV plays. It could take kFirst because the refusals before it left that id unused.
  EXPECT_EQ(h.player().PlayingCount(), 1);
}

TEST(Mixer, StopSoundStartsOrCancelsWhatWasQueuedAfterIt) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("s.wav", ConstantWav(1.0, 1000));
  for (bool startQueued : {true, false}) {
    SCOPED_TRACE(startQueued);
    MixerHarness h;
    ASSERT_TRUE(h.Open());
    ASSERT_EQ(h.player().PlayFile(Request(wav, 0, 1), kFirst), kFirst);
    // Builds a tree: kFirst + 1 and kFirst + 3 wait for kFirst, and kFirst + 2 waits for kFirst +
    // 1.
    ASSERT_EQ(h.player().PlayFileAfter(After(wav, kFirst, 0, -1, 1), kFirst + 1), kFirst + 1);
    ASSERT_EQ(h.player().PlayFileAfter(After(wav, kFirst + 1), kFirst + 2), kFirst + 2);
    ASSERT_EQ(h.player().PlayFileAfter(After(wav, kFirst), kFirst + 3), kFirst + 3);
    EXPECT_EQ(h.player().QueuedCount(), 3);
    EXPECT_TRUE(h.player().IsQueued(kFirst + 2));
    EXPECT_EQ(h.player().StopSound(kFirst, startQueued), 1);
    // Holds for both cases. kFirst + 1 asked for a notice too, but a queued sound that is
    // cancelled posts none.
    EXPECT_EQ(h.window().Take(), (std::vector<PostedMessage>{{WM_SOUND_END, kFirst, SOUND_END_STOPPED}}));
    if (startQueued) {
      EXPECT_TRUE(h.player().IsPlaying(kFirst + 1));
      EXPECT_TRUE(h.player().IsPlaying(kFirst + 3));
      EXPECT_TRUE(h.player().IsQueued(kFirst + 2));  // waits for kFirst + 1
      EXPECT_EQ(h.player().QueuedCount(), 1);
    } else {
      EXPECT_EQ(h.player().PlayingCount(), 0);
      EXPECT_EQ(h.player().QueuedCount(), 0);  // the whole chain, without notices
    }
    // kFirst is gone by now, so a second stop finds nothing and answers 0.
    EXPECT_EQ(h.player().StopSound(kFirst, startQueued), 0);
  }
}

TEST(Mixer, QueuedSoundStartsWhenItsPredecessorEnds) {
  FixtureDir dir("mixer_fixtures");
  const std::string first = dir.Write("first.wav", ConstantWav(0.1, 1000));
  const std::string second = dir.Write("second.wav", ConstantWav(0.1, 2000));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  ASSERT_EQ(h.player().PlayFile(Request(first), kFirst), kFirst);
  // Neither request asks for a window notice; the queue advances on the engine's own handling of
  // the end.
  ASSERT_EQ(h.player().PlayFileAfter(After(second, kFirst, 0, 50), kFirst + 1), kFirst + 1);
  // 4410 is ten steps of 441, so the first sound's end is handled right on a step boundary and the
  // second starts at frame 4410 without a gap.
  std::vector<int16_t> out = h.Step(4410 + 441);
  EXPECT_EQ(out[2 * 4000], 1000);
  EXPECT_FALSE(h.player().IsPlaying(kFirst));
  EXPECT_TRUE(h.player().IsPlaying(kFirst + 1));
  EXPECT_NEAR(out[2 * (4410 + 200)], 2000 * std::pow(10.0, -829 / 2000.0), 1.0);  // its own volume
}

TEST(Mixer, PlayAfterAnIdleSoundFollowsPlayNowIfIdle) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("idle.wav", ConstantWav(0.5, 10000));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  // Id 12345 was never played, so there is nothing to wait for. With playNowIfIdle 0 the request
  // is refused instead of being queued.
  EXPECT_EQ(h.player().PlayFileAfter(After(wav, 12345, 0), kFirst), SOUND_REFUSED);
  h.player().SetVolume(VOLUME_EFFECTS, 50, -1);
  // Plays at once, at the effect volume: the request's own volume is not used here.
  EXPECT_EQ(h.player().PlayFileAfter(After(wav, 12345, 1, 100), kFirst + 1), kFirst + 1);
  std::vector<int16_t> out = h.Step(441);
  // The effect volume of 50 gives about 3850; the requested 100 would give 10000.
  EXPECT_NEAR(out[100], 10000 * std::pow(10.0, -829 / 2000.0), 1.0);
  EXPECT_EQ(h.player().PlayFileAfter(After(wav, kFirst + 1), 0), SOUND_REFUSED);  // ids must be above 0
}

TEST(Mixer, SixtySecondSoundStopsTheEffectsButNotTheMusic) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("e.wav", ConstantWav(0.2, 100));
  const std::string music = dir.Write("music.wav", ConstantWav(4.0, 100));
  for (bool withMusic : {false, true}) {
    SCOPED_TRACE(withMusic);
    MixerHarness h;
    ASSERT_TRUE(h.Open());
    int32_t id = kFirst;
    if (withMusic) {
      ASSERT_EQ(h.player().PlayBkMusic(music.c_str(), true, id++), 1);
    }
    // No Step runs while the list fills, so none of the 0.2 s sounds can end and free a place.
    while (h.player().PlayingCount() < MAX_PLAYING_SOUNDS) {
      ASSERT_EQ(h.player().PlayFile(Request(wav), id), id);
      ++id;
    }
    ASSERT_EQ(h.player().PlayFileAfter(After(wav, id - 1), 500), 500);
    const int32_t last = id;
    // One sound more than the list holds clears the other effects and the queue, then plays. The
    // music keeps its place, hence a count of 2 with music and 1 without.
    EXPECT_EQ(h.player().PlayFile(Request(wav, 0, 1), last), last);
    EXPECT_EQ(h.player().PlayingCount(), withMusic ? 2 : 1);
    EXPECT_EQ(h.player().QueuedCount(), 0);
    EXPECT_TRUE(h.player().IsPlaying(last));
    // With music, kFirst is the track and survives; without it, kFirst is the first effect and is
    // stopped.
    EXPECT_EQ(withMusic, h.player().IsPlaying(kFirst));
    EXPECT_TRUE(h.window().Take().empty());  // stopped silently
  }
}

TEST(Mixer, VolumeRequestsReachTheRightSounds) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("v.wav", ConstantWav(1.0, 1000));
  const std::string music = dir.Write("m.wav", ConstantWav(4.0, 1000));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  MixerPlayer& p = h.player();
  ASSERT_EQ(p.PlayBkMusic(music.c_str(), true, kFirst), 1);
  ASSERT_EQ(p.PlayFile(Request(wav), kFirst + 1), kFirst + 1);
  ASSERT_EQ(p.PlayFileAfter(After(wav, kFirst + 1), kFirst + 2), kFirst + 2);
  // Needs a playing id, as it dereferences the result of FindPlaying. Nothing is mixed before the
  // last line of the test, so no sound ends in between.
  auto level = [&](int32_t id) { return p.FindPlaying(id)->buffer->GetVolume(); };

  // Id -1 addresses the effects as a group: those playing, those queued and, through the stored
  // effect volume, those started later with volume -1. The music stays at level 0.
  p.SetVolume(VOLUME_EFFECTS, 30, -1);
  EXPECT_EQ(level(kFirst), 0);
  EXPECT_EQ(level(kFirst + 1), VolumeToLevel(30));
  EXPECT_EQ(p.FindQueued(kFirst + 2)->volume, 30);
  EXPECT_EQ(p.EffectVolume(), 30);
  ASSERT_EQ(p.PlayFile(Request(wav), kFirst + 3), kFirst + 3);
  EXPECT_EQ(level(kFirst + 3), VolumeToLevel(30));

  p.SetVolume(VOLUME_BKMUSIC, 50, -1);
  EXPECT_EQ(level(kFirst), -829);
  EXPECT_EQ(p.BkMusicVolume(), 50);

  p.SetVolume(VOLUME_EFFECTS, 150, kFirst + 1);  // one sound, clamped
  EXPECT_EQ(level(kFirst + 1), 0);
  EXPECT_EQ(level(kFirst + 3), VolumeToLevel(30));
  p.SetVolume(VOLUME_EFFECTS, 10, kFirst);  // the music is not an effect
  EXPECT_EQ(level(kFirst), -829);

  // The master volume overwrites the volumes of both groups, stored values included. Here -5 is
  // clamped to 0.
  p.SetVolume(VOLUME_MASTER, -5, -1);
  EXPECT_EQ(level(kFirst), -10000);
  EXPECT_EQ(level(kFirst + 1), -10000);
  EXPECT_EQ(p.FindQueued(kFirst + 2)->volume, 0);
  EXPECT_EQ(p.EffectVolume(), 0);
  EXPECT_EQ(p.BkMusicVolume(), 0);
  EXPECT_EQ(h.Step(441)[300], 0);  // silence
}

TEST(Mixer, MemoryFilesServeManySoundsAndUnloadStopsThem) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("mem.wav", ConstantWav(1.0, 1000));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  MixerPlayer& p = h.player();
  p.LoadMemoryFile(wav.c_str(), 700);
  p.LoadMemoryFile(dir.Path("missing.wav").c_str(), 701);  // dropped
  EXPECT_EQ(p.MemoryFileCount(), 1u);
  EXPECT_EQ(p.PlayMemoryFile({701, 0, 1, -1}, kFirst), SOUND_REFUSED);
  EXPECT_EQ(p.PlayMemoryFile({700, 0, 1, -1}, kFirst), kFirst);
  EXPECT_EQ(p.PlayMemoryFile({700, 0, 1, -1}, kFirst + 1), kFirst + 1);
  // The third sound asks for no notice, so the unload below stops three sounds but posts two
  // notices.
  EXPECT_EQ(p.PlayMemoryFile({700, 0, 0, -1}, kFirst + 2), kFirst + 2);
  h.Step(441);
  p.UnloadMemoryFile(700);
  EXPECT_EQ(p.PlayingCount(), 0);
  EXPECT_EQ(p.MemoryFileCount(), 0u);
  EXPECT_EQ(h.window().Take(), (std::vector<PostedMessage>{{WM_SOUND_END, kFirst, SOUND_END_STOPPED},
                                                           {WM_SOUND_END, kFirst + 1, SOUND_END_STOPPED}}));
  EXPECT_EQ(p.PlayMemoryFile({700, 0, 0, -1}, kFirst + 3), SOUND_REFUSED);
}

TEST(Mixer, StopAllKeepsOrStopsTheMusicAndPostsNoNotices) {
  FixtureDir dir("mixer_fixtures");
  const std::string wav = dir.Write("w.wav", ConstantWav(1.0, 1000));
  const std::string music = dir.Write("m.wav", ConstantWav(4.0, 1000));
  for (bool withMusic : {false, true}) {
    SCOPED_TRACE(withMusic);
    MixerHarness h;
    ASSERT_TRUE(h.Open());
    ASSERT_EQ(h.player().PlayBkMusic(music.c_str(), true, kFirst), 1);
    ASSERT_EQ(h.player().PlayFile(Request(wav, 0, 1), kFirst + 1), kFirst + 1);
    ASSERT_EQ(h.player().PlayFileAfter(After(wav, kFirst + 1, 0, -1, 1), kFirst + 2), kFirst + 2);
    // The flag says whether the music is stopped too. Both other requests asked for notices, yet
    // StopAll drops them silently, unlike StopSound.
    h.player().StopAll(withMusic);
    EXPECT_EQ(h.player().IsPlaying(kFirst), !withMusic);
    EXPECT_EQ(h.player().PlayingCount(), withMusic ? 0 : 1);
    EXPECT_EQ(h.player().QueuedCount(), 0);
    EXPECT_TRUE(h.window().Take().empty());
  }
}

TEST(Mixer, BackgroundMusicIsReplacedAndStopped) {
  FixtureDir dir("mixer_fixtures");
  const std::string a = dir.Write("a.wav", ConstantWav(4.0, 1000));
  const std::string b = dir.Write("b.ogg", OggBytes(Tone(440, 1.0)));
  MixerHarness h;
  ASSERT_TRUE(h.Open());
  MixerPlayer& p = h.player();
  ASSERT_EQ(p.PlayBkMusic(a.c_str(), true, kFirst), 1);
  EXPECT_EQ(p.BkMusicId(), kFirst);
  EXPECT_EQ(p.FindPlaying(kFirst)->repeat, 0xFFFFFFFFu);
  ASSERT_EQ(p.PlayBkMusic(b.c_str(), false, kFirst + 1), 1);
  EXPECT_FALSE(p.IsPlaying(kFirst));
  EXPECT_TRUE(p.IsPlaying(kFirst + 1));
  // The name has no extension, so the call fails, but only after the running track is stopped: a
  // failed call still leaves silence.
  EXPECT_EQ(p.PlayBkMusic("nodot", true, kFirst + 2), 0);
  EXPECT_EQ(p.PlayingCount(), 0);  // the old track stopped before the name was looked at
  EXPECT_EQ(p.PlayBkMusic(dir.Path("missing.mp3").c_str(), true, kFirst + 3), 0);
  // -1 stands for no music; a failed start must not leave the id of the requested track behind.
  EXPECT_EQ(p.BkMusicId(), -1);
  ASSERT_EQ(p.PlayBkMusic(a.c_str(), true, kFirst + 4), 1);
  p.StopBkMusic();
  EXPECT_EQ(p.PlayingCount(), 0);
  EXPECT_TRUE(h.window().Take().empty());
}

TEST(Mixer, MidiMusicPlaysThroughTheSynthesiser) {
  const std::string soundfont = FindSoundfont();
  if (soundfont.empty()) GTEST_SKIP() << "no General MIDI soundfont installed";
  FixtureDir dir("mixer_fixtures");
  const std::string mid = dir.Write("tune.mid", MidiBytes(2.0));
  const std::string upper = dir.Write("tune.MID", MidiBytes(2.0));
  const std::string wave = dir.Write("w.wav", ConstantWav(4.0, 1000));
  MixerHarness h(soundfont);
  ASSERT_TRUE(h.Open());
  MixerPlayer& p = h.player();
  // The MIDI extension is matched in lower case only, so .MID goes on to the wave formats and is
  // refused there.
  EXPECT_EQ(p.PlayBkMusic(upper.c_str(), true, kFirst), 0);  // not a wave extension either
  ASSERT_EQ(p.PlayBkMusic(mid.c_str(), true, kFirst + 1), 1);
  EXPECT_TRUE(p.Midi().Active());
  EXPECT_FALSE(p.IsPlaying(kFirst + 1));  // MIDI music has no id
  p.SetVolume(VOLUME_BKMUSIC, 50, -1);
  EXPECT_EQ(p.Midi().Level(), -796);
  // Checked on the buffer as well as on the stored level, so the change must reach music that is
  // already running.
  EXPECT_EQ(p.Midi().Buffer()->GetVolume(), -796);
  std::vector<int16_t> out = h.Step(2 * 44100);
  EXPECT_GT(Rms(out.data(), 2 * 44100, 2), 100.0);  // notes came out
  p.StopAll(false);
  EXPECT_TRUE(p.Midi().Active());
  ASSERT_EQ(p.PlayBkMusic(wave.c_str(), true, kFirst + 2), 1);  // replaces the MIDI music
  EXPECT_FALSE(p.Midi().Active());
  // The two kinds of music share one place: starting either ends the other, though only the wave
  // track has an id to look up.
  ASSERT_EQ(p.PlayBkMusic(mid.c_str(), true, kFirst + 3), 1);
  EXPECT_FALSE(p.IsPlaying(kFirst + 2));
  p.StopAll(true);
  EXPECT_FALSE(p.Midi().Active());
}

TEST(Mixer, MidiWithoutASoundfontAnswersZero) {
  FixtureDir dir("mixer_fixtures");
  const std::string mid = dir.Write("tune.mid", MidiBytes(1.0));
  MixerHarness h("");
  ASSERT_TRUE(h.Open());
  EXPECT_EQ(h.player().PlayBkMusic(mid.c_str(), true, kFirst), 0);
  MixerHarness missing(dir.Path("none.sf2"));
  // The device opens even with a soundfont path that does not exist. The failure shows at the MIDI
  // request, which answers 0 and leaves the synthesiser uninitialised.
  ASSERT_TRUE(missing.Open());
  EXPECT_EQ(missing.player().PlayBkMusic(mid.c_str(), true, kFirst), 0);
  EXPECT_FALSE(missing.player().Midi().Initialised());
}
