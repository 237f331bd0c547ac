#pragma once
// 16-bit PCM WAV files with the canonical 44-byte header: "RIFF" size
// "WAVE", a 16-byte "fmt " chunk (format tag 1), then the "data" chunk.
#include <cstdint>
#include <vector>

std::vector<uint8_t> WavFileBytes(const std::vector<int16_t>& interleaved, int channels, int rate);
