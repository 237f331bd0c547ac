#pragma once
// Ogg Vorbis files decoded with libvorbisfile through our own file callbacks.
// Only files with exactly one logical stream of one or two channels play.
#include <vorbis/vorbisfile.h>

#include "sound/SoundFile.h"
#include "sound/SoundSource.h"

class OggSource : public SoundSource {
 public:
  ~OggSource() override;
  bool Open(const char* name) override;
  const PcmFormat* GetFormat() const override { return open_ ? &format_ : nullptr; }
  int64_t GetDataLength() const override { return -1; }
  bool Read(uint8_t* buffer, uint32_t& length) override;
  bool Rewind() override;
  void Close() override;

 private:
  bool OpenDecoder();
  void ClearDecoder();

  SoundFile file_;
  PcmFormat format_;
  OggVorbis_File vorbis_;
  bool decoderOpen_ = false;
  int stream_ = 0;
  bool open_ = false;
};
