#pragma once
// A piece of music as the pack composes it: General MIDI parts and timed
// notes on a tick grid. The same record becomes a standard MIDI file or is
// rendered to audio through a soundfont.
#include <cstdint>
#include <string>
#include <vector>

// One instrument on a MIDI channel (channel 9 is the GM drum kit).
struct SongPart {
  uint8_t channel;
  uint8_t program;  // GM program number, 0-based
  uint8_t volume;   // controller 7
  uint8_t pan;      // controller 10, 64 = centre
  uint8_t reverb;   // controller 91 send
};

struct SongNote {
  uint32_t tick;    // start
  uint32_t length;  // ticks, > 0
  uint8_t channel;
  uint8_t key;
  uint8_t velocity;  // 1..127
};

struct Song {
  std::string title;
  uint16_t ticksPerQuarter = 480;
  double bpm = 100;
  uint32_t lengthTicks = 0;  // the loop length: the piece repeats from here
  std::vector<SongPart> parts;
  std::vector<SongNote> notes;

  double SecondsPerTick() const { return 60.0 / (bpm * ticksPerQuarter); }
  double LengthSeconds() const { return lengthTicks * SecondsPerTick(); }
};
