// The MIDI writer on a one-bar song: timing from the tempo, the loop end as
// the end of the track, notes cut or dropped at the loop point, and a repeated
// key released before it sounds again.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "MidiWriter.h"
#include "SoundCheck.h"

namespace {

Song OneBar() {
  Song song;
  song.title = "test";
  song.bpm = 120;
  song.lengthTicks = 4 * 480;  // one 4/4 bar: two seconds
  song.parts = {{0, 4, 100, 64, 40}, {9, 0, 90, 64, 30}};
  song.notes = {
      {0, 480, 0, 60, 100},     // C4, then C4 again straight after
      {480, 480, 0, 60, 90},    //
      {1440, 960, 0, 64, 80},   // runs past the loop end: cut there
      {2000, 100, 0, 67, 80},   // starts after the loop end: left out
      {0, 120, 9, 42, 60},      // a drum
  };
  return song;
}

TEST(MidiWriterTest, LoopEndsTheTrackAndEveryNoteInsideIt) {
  const MidiSummary m = ReadMidi(MidiFileBytes(OneBar()));
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_EQ(m.format, 0);
  EXPECT_EQ(m.endTick, 1920u);
  EXPECT_DOUBLE_EQ(m.seconds, 2.0);
  EXPECT_EQ(m.notes, 4);
  EXPECT_EQ(m.drumNotes, 1);
  EXPECT_EQ(m.programsAtStart, 2);
  EXPECT_EQ(m.hangingNotes, 0);
  const auto at = [&](const std::string& e) { return std::find(m.order.begin(), m.order.end(), e) - m.order.begin(); };
  // The first C4 ends before the second starts at the same tick.
  EXPECT_LT(at("off 60@480"), at("on 60@480"));
  EXPECT_LT(at("on 60@480"), std::ptrdiff_t(m.order.size()));
  EXPECT_LT(at("off 64@1920"), std::ptrdiff_t(m.order.size()));
  EXPECT_EQ(at("on 67@2000"), std::ptrdiff_t(m.order.size()));
}

TEST(MidiWriterTest, RefusesATempoItCannotWrite) {
  for (double bpm : {0.0, -10.0, 1.0}) {
    Song song = OneBar();
    song.bpm = bpm;
    EXPECT_THROW(MidiFileBytes(song), std::invalid_argument) << bpm;
  }
}

}  // namespace
