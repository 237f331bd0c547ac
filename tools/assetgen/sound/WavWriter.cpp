/*
 * Builds a complete WAV file in memory: the header fields first, then the samples, after refusing
 * formats and sizes it cannot describe.
 */
#include "WavWriter.h"

#include <stdexcept>

#include "platform/ByteWriter.h"

std::vector<uint8_t> WavFileBytes(const std::vector<int16_t>& interleaved, int channels, int rate) {
  if (channels < 1 || channels > 2 || rate <= 0) throw std::invalid_argument("WAV: unsupported format");
  const uint64_t dataBytes = uint64_t(interleaved.size()) * 2;
  // The RIFF size field is 32 bits and counts everything after itself.
  if (dataBytes + 36 > 0xFFFFFFFFull) throw std::length_error("WAV: data too large");
  // One sample for each channel: 2 bytes for mono, 4 for stereo.
  const uint16_t blockAlign = uint16_t(2 * channels);
  std::vector<uint8_t> out;
  out.reserve(size_t(44 + dataBytes));
  ByteWriter w(out);
  w.Bytes("RIFF", 4);
  // 36 is the 44-byte header less its first 8 bytes; 100 samples give 236.
  w.U32(uint32_t(36 + dataBytes));
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(uint16_t(channels));
  w.U32(uint32_t(rate));
  w.U32(uint32_t(rate) * blockAlign);
  w.U16(blockAlign);
  w.U16(16);
  w.Bytes("data", 4);
  w.U32(uint32_t(dataBytes));
  for (int16_t s : interleaved) w.I16(s);
  return out;
}
