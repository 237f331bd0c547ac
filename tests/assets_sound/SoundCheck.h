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

DecodedSound DecodeSound(const std::filesystem::path& path);

// Whole-file bytes (empty when the file cannot be read).
std::vector<uint8_t> FileBytes(const std::filesystem::path& path);

// Every regular file below `root`, as paths relative to it, sorted.
std::vector<std::string> FilesBelow(const std::filesystem::path& root);
