#pragma once
// PCM WAV files: a RIFF "WAVE" form with a "fmt " chunk (format tag 1) and a
// "data" chunk after it. The data is read straight from the file.
#include <string>

#include "sound/SoundFile.h"
#include "sound/SoundSource.h"

class WavSource : public SoundSource {
 public:
  bool Open(const char* name) override;
  const PcmFormat* GetFormat() const override { return open_ ? &format_ : nullptr; }
  int64_t GetDataLength() const override { return open_ ? int64_t(dataSize_) : -1; }
  bool Read(uint8_t* buffer, uint32_t& length) override;
  bool Rewind() override;
  void Close() override;

  // Why the last Open failed ("not PCM format", "PATHNOTFOUND", ...); for
  // diagnosis only.
  const std::string& ErrorText() const { return error_; }

 private:
  bool Parse();

  PcmFormat format_;
  std::string name_;
  std::string error_;
  SoundFile file_;
  bool open_ = false;
  uint32_t dataSize_ = 0;
  int64_t dataOffset_ = 0;
  uint32_t position_ = 0;
};
