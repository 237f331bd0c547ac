#pragma once
// Reading the generated pack back the way the game does: each file through
// the sound library's own source for its extension.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/PcmFormat.h"

struct DecodedSound {
  bool opened = false;
  PcmFormat format;
  std::vector<int16_t> samples;  // interleaved

  double Seconds() const {
    return format.channels && format.samplesPerSec ? double(samples.size()) / format.channels / format.samplesPerSec : 0;
  }
  int Peak() const;
  // Mean sample value as a fraction of full scale.
  double DcOffset() const;
};

// The spectral centroid (the "centre of brightness") in Hz of the first
// `maxSamples` samples of a mono sound, from 50 Hz bands up to 16 kHz.
double SpectralCentroid(const DecodedSound& sound, size_t maxSamples = 4096);

// What a standard MIDI file holds, read far enough to time it and to see
// that its notes are balanced.
struct MidiSummary {
  bool ok = false;
  std::string error;
  uint16_t format = 0;
  double seconds = 0;    // at the end-of-track event (one tempo)
  uint32_t endTick = 0;  // of the longest track
  int notes = 0;
  int hangingNotes = 0;  // note-ons without a note-off before the end
  int drumNotes = 0;
  int programsAtStart = 0;
  std::vector<std::string> order;  // "on K@T" / "off K@T" for the first 32 note events
};
MidiSummary ReadMidi(const std::vector<uint8_t>& bytes);

DecodedSound DecodeSound(const std::filesystem::path& path);

// Whole-file bytes (empty when the file cannot be read).
std::vector<uint8_t> FileBytes(const std::filesystem::path& path);

// Every regular file below `root`, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);
