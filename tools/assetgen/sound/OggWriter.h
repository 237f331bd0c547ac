#pragma once
// Ogg Vorbis files with exactly one logical stream, through libvorbisenc.
#include <cstdint>
#include <vector>

#include "Signal.h"

// `samples` interleaved with `channels` (1 or 2); quality -0.1..1.
std::vector<uint8_t> OggFileBytes(const Signal& samples, int channels, int rate, float quality);
