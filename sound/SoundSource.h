#pragma once
// A sound source turns a file (or a file held in memory) into PCM bytes for
// one playing sound. Sources live on the engine thread only.
#include <cstdint>

#include "sound/PcmFormat.h"

class SoundSource {
 public:
  virtual ~SoundSource() = default;
  // True when the file is open and its format known.
  virtual bool Open(const char* name) = 0;
  // The PCM format, or null when the source is not open.
  virtual const PcmFormat* GetFormat() const = 0;
  // Length of the PCM data in bytes, or -1 when the source cannot tell it.
  virtual int64_t GetDataLength() const = 0;
  // Fills up to length bytes and sets length to the bytes written; true when
  // any were written.
  virtual bool Read(uint8_t* buffer, uint32_t& length) = 0;
  // The next Read starts at the beginning of the sound.
  virtual bool Rewind() = 0;
  virtual void Close() = 0;
};
