#pragma once
// Standard MIDI files (format 0: one track) from a Song: tempo, 4/4 time,
// the parts' programs and controllers at tick 0, the notes, and the end of
// the track exactly at the loop length so that a looping player repeats the
// piece without a gap. Notes running past the loop length are cut there.
#include <cstdint>
#include <vector>

#include "Song.h"

std::vector<uint8_t> MidiFileBytes(const Song& song);
