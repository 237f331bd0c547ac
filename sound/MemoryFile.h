#pragma once
// A WAV file loaded whole into memory, played by any number of sounds at once
// (they share its read position). Owned by the engine's memory-file list.
#include <cstdint>
#include <memory>

#include "sound/SoundSource.h"

class MemoryFile : public SoundSource {
 public:
  // Reads the WAV file whole; false (and nothing held) on any failure.
  bool Load(const char* name);

  bool Open(const char*) override { return data_ != nullptr; }
  const PcmFormat* GetFormat() const override { return data_ ? &format_ : nullptr; }
  int64_t GetDataLength() const override { return data_ ? int64_t(size_) : -1; }
  bool Read(uint8_t* buffer, uint32_t& length) override;
  bool Rewind() override {
    position_ = 0;
    return true;
  }
  void Close() override {}  // the data stays until the memory file is freed

  int32_t id = -1;

 private:
  PcmFormat format_;
  std::unique_ptr<uint8_t[]> data_;
  uint32_t size_ = 0;
  uint32_t position_ = 0;
};
