#pragma once
// MPEG audio layer III files decoded with libmad: an ID3v2 tag at the start
// is skipped, the duration comes from a Xing tag or from the bitrate, and the
// samples are dithered to 16 bits.
#include <mad.h>

#include <cstdint>
#include <memory>
#include <string>

#include "sound/Mp3Dither.h"
#include "sound/SoundFile.h"
#include "sound/SoundSource.h"

struct XingInfo {
  uint32_t flags = 0;  // bit 0 frames, bit 1 bytes, bit 2 table of contents, bit 3 scale
  uint32_t frames = 0;
  uint32_t bytes = 0;
  uint8_t toc[100] = {};
  uint32_t scale = 0;
};

// Parses a Xing tag from a frame's ancillary bits; false (flags 0) when the
// bits are not one.
bool ParseXing(mad_bitptr ptr, unsigned bitLength, XingInfo* xing);

// The dither states of the left and right channel. Each engine thread keeps
// its own, so two players never share one.
DitherState* Mp3DitherStates();

class Mp3Source : public SoundSource {
 public:
  Mp3Source();
  ~Mp3Source() override;
  bool Open(const char* name) override;
  const PcmFormat* GetFormat() const override { return open_ ? &format_ : nullptr; }
  int64_t GetDataLength() const override;
  bool Read(uint8_t* buffer, uint32_t& length) override;
  bool Rewind() override;
  void Close() override;

  uint32_t Id3Size() const { return id3Size_; }
  uint64_t DurationMs() const { return durationMs_; }
  const XingInfo& Xing() const { return xing_; }

 private:
  static constexpr size_t kInputSize = 40000;
  static constexpr size_t kScanSize = 8192;

  bool ScanFirstFrame(mad_header* header);
  bool DecodeNextFrame();
  void InitDecoder();
  void FinishDecoder();

  SoundFile file_;
  std::string name_;
  PcmFormat format_;
  XingInfo xing_;
  int64_t fileSize_ = 0;
  mad_stream stream_;
  mad_frame frame_;
  mad_synth synth_;
  bool decoderReady_ = false;
  uint32_t samplePos_ = 0;   // next sample of the synthesised frame
  uint32_t samplesLeft_ = 0;  // samples of the synthesised frame not yet written
  std::unique_ptr<uint8_t[]> input_;  // kInputSize + MAD_BUFFER_GUARD bytes
  size_t held_ = 0;
  uint64_t durationMs_ = 0;
  bool stereo_ = false;
  uint32_t id3Size_ = 0;
  bool open_ = false;
};
