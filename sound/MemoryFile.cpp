/*
 * Copies the samples of a WAV file into memory and serves them from a single read position, with a
 * non-null data_ as the mark of a loaded file.
 */
#include "sound/MemoryFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "sound/WavSource.h"

bool MemoryFile::Load(const char* name) {
  data_.reset();
  size_ = 0;
  position_ = 0;
  WavSource wav;
  if (!wav.Open(name)) return false;
  const uint32_t size = uint32_t(wav.GetDataLength());
  // A file without samples still gets one byte, so that data_ is non-null and the file counts as
  // loaded.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size ? size : 1]);
  if (!data) return false;
  uint32_t length = size;
  const bool read = size == 0 || wav.Read(data.get(), length);
  wav.Close();
  if (!read || length != size) return false;
  format_ = *wav.GetFormat();
  data_ = std::move(data);
  size_ = size;
  return true;
}

bool MemoryFile::Read(uint8_t* buffer, uint32_t& length) {
  if (!data_ || position_ >= size_) {
    length = 0;
    return false;
  }
  length = std::min(length, size_ - position_);
  std::memcpy(buffer, data_.get() + position_, length);
  position_ += length;
  return true;
}
