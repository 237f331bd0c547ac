#pragma once
// MPEG-1 Layer III through LAME: constant bit rate, no ID3 tag and no
// Xing/Info frame, so the file is nothing but audio frames.
#include <cstdint>
#include <vector>

std::vector<uint8_t> Mp3FileBytes(const std::vector<int16_t>& mono, int rate, int kbps);
