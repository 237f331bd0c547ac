/*
 * Turns an MPEG audio file into 16-bit PCM. Open skips the tag, scans ahead with a throwaway
 * decoder for the header that gives format and duration, then seeks back so that playback starts
 * at the first frame. Read drains the synthesised frame through the dither and calls
 * DecodeNextFrame whenever that frame runs out; DecodeNextFrame in turn refills the input buffer
 * from the file. The undecoded bytes sit at the front of that buffer, counted by held_, and must
 * be reset together with the decoder.
 */
#include "sound/Mp3Source.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kXingMagic = 0x58696E67;  // "Xing"

// libmad puts its recoverable errors, such as lost sync or a bad checksum, in codes with a nonzero
// high byte; decoding can simply go on after them.
bool Recoverable(const mad_stream& s) { return (s.error & 0xFF00) != 0; }

// Byte by byte, so the output is little-endian on any host: -2 becomes FE FF.
void WriteLe16(uint8_t* out, int16_t v) {
  out[0] = uint8_t(uint16_t(v) & 0xFF);
  out[1] = uint8_t(uint16_t(v) >> 8);
}

}  // namespace

// The states outlive a single source: neither Open nor Rewind clears them, so the noise and error
// carry on from one sound to the next on the same thread.
DitherState* Mp3DitherStates() {
  thread_local DitherState states[2];
  return states;
}

// The optional fields follow the flags in fixed order, so each one present must be consumed before
// the next can be read. Every read is preceded by a length check. ptr is a copy, so the caller's
// bit position does not move.
bool ParseXing(mad_bitptr ptr, unsigned bitLength, XingInfo* xing) {
  *xing = XingInfo{};
  // Fields read before the failure may stay filled; clearing the flags is what tells Open to
  // ignore them.
  auto fail = [&] {
    xing->flags = 0;
    return false;
  };
  if (bitLength < 64 || mad_bit_read(&ptr, 32) != kXingMagic) return fail();
  xing->flags = uint32_t(mad_bit_read(&ptr, 32));
  bitLength -= 64;
  if (xing->flags & 1) {
    if (bitLength < 32) return fail();
    xing->frames = uint32_t(mad_bit_read(&ptr, 32));
    bitLength -= 32;
  }
  if (xing->flags & 2) {
    if (bitLength < 32) return fail();
    xing->bytes = uint32_t(mad_bit_read(&ptr, 32));
    bitLength -= 32;
  }
  if (xing->flags & 4) {
    if (bitLength < 800) return fail();
    for (uint8_t& t : xing->toc) t = uint8_t(mad_bit_read(&ptr, 8));
    bitLength -= 800;
  }
  if (xing->flags & 8) {
    if (bitLength < 32) return fail();
    xing->scale = uint32_t(mad_bit_read(&ptr, 32));
  }
  return true;
}

Mp3Source::Mp3Source() : input_(new uint8_t[kInputSize + MAD_BUFFER_GUARD]) {}

Mp3Source::~Mp3Source() { Close(); }

// Also serves as a reset. The fresh stream has a null buffer, which makes DecodeNextFrame read
// from the file before it decodes.
void Mp3Source::InitDecoder() {
  FinishDecoder();
  mad_stream_init(&stream_);
  mad_frame_init(&frame_);
  mad_synth_init(&synth_);
  decoderReady_ = true;
}

void Mp3Source::FinishDecoder() {
  if (!decoderReady_) return;
  mad_synth_finish(&synth_);
  mad_frame_finish(&frame_);
  mad_stream_finish(&stream_);
  decoderReady_ = false;
}

bool Mp3Source::Open(const char* name) {
  Close();
  InitDecoder();
  id3Size_ = 0;
  xing_ = XingInfo{};
  if (!name || !file_.Open(name)) return false;

  uint8_t head[10];
  if (file_.Read(head, 10) == 10 && std::memcmp(head, "ID3", 3) == 0) {
    // The tag size is stored as four 7-bit digits and leaves out the 10-byte header: bytes 0, 0,
    // 2, 1 give 2 * 128 + 1 + 10 = 267.
    id3Size_ = (((uint32_t(head[6]) * 128 + head[7]) * 128 + head[8]) * 128 + head[9]) + 10;
  }
  mad_header header;
  if (!file_.Seek(id3Size_) || !ScanFirstFrame(&header) || !file_.Seek(id3Size_)) {
    Close();
    return false;
  }
  fileSize_ = file_.Size();

  mad_timer_t duration = mad_timer_zero;
  if (xing_.flags & 1) {
    duration = header.duration;
    mad_timer_multiply(&duration, long(xing_.frames));
  } else if (header.bitrate >= 8) {
    // The time of one byte, multiplied by the file size. At 128000 bit/s a byte lasts 1/16000 s,
    // so 1600000 bytes give 100 s. A bitrate below 8 would make the divisor zero.
    mad_timer_set(&duration, 0, 1, header.bitrate / 8);
    mad_timer_multiply(&duration, long(std::max<int64_t>(fileSize_, 0)));
  }
  const long ms = mad_timer_count(duration, MAD_UNITS_MILLISECONDS);
  durationMs_ = ms > 0 ? uint64_t(ms) : 0;

  stereo_ = header.mode != MAD_MODE_SINGLE_CHANNEL;
  format_ = Pcm16Format(stereo_ ? 2 : 1, header.samplerate);
  samplePos_ = 0;
  samplesLeft_ = 0;
  held_ = 0;
  name_.assign(name, strnlen(name, 259));
  open_ = true;
  return true;
}

bool Mp3Source::ScanFirstFrame(mad_header* header) {
  mad_stream stream;
  mad_frame frame;
  mad_stream_init(&stream);
  mad_frame_init(&frame);
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kScanSize + MAD_BUFFER_GUARD]());
  size_t held = 0;
  int decoded = 0;
  bool found = false;
  bool failed = false;
  while (!found && !failed) {
    const size_t n = file_.Read(buffer.get() + held, kScanSize - held);
    if (n == 0) break;
    held += n;
    mad_stream_buffer(&stream, buffer.get(), held);
    for (;;) {
      if (mad_frame_decode(&frame, &stream) == 0) {
        ++decoded;
        *header = frame.header;
        // The count is tested first, so only the first decoded frame is searched for a Xing tag.
        if (decoded >= 2 || ParseXing(stream.anc_ptr, stream.anc_bitlen, &xing_)) {
          found = true;
          break;
        }
        continue;
      }
      if (Recoverable(stream)) continue;
      if (decoded >= 1) {
        found = true;  // the first frame's header, kept above
        break;
      }
      // Running out of buffered bytes is the one unrecoverable error that more input can cure.
      if (stream.error != MAD_ERROR_BUFLEN) {
        failed = true;
        break;
      }
      // Keep the bytes from the next frame's start and read more behind them.
      if (stream.next_frame) {
        const size_t keep = size_t(buffer.get() + held - stream.next_frame);
        std::memmove(buffer.get(), stream.next_frame, keep);
        held = keep;
      }
      break;
    }
  }
  // One frame decoded when the file ended: that frame's header serves.
  if (!found && !failed && decoded >= 1) found = true;
  mad_frame_finish(&frame);
  mad_stream_finish(&stream);
  return found;
}

int64_t Mp3Source::GetDataLength() const {
  if (!open_) return -1;
  // An estimate from whole bytes per millisecond: 44100 Hz stereo has 176400 bytes per second,
  // taken as 176 per millisecond, so 1000 ms give 176000.
  return int64_t((uint64_t(format_.avgBytesPerSec) + 500) / 1000 * durationMs_);
}

bool Mp3Source::DecodeNextFrame() {
  for (;;) {
    if (stream_.buffer && mad_frame_decode(&frame_, &stream_) == 0) break;
    if (stream_.buffer && Recoverable(stream_)) continue;
    if (stream_.buffer && stream_.next_frame) {
      const uint8_t* end = input_.get() + held_;
      // Only the unfinished frame's bytes move to the front; the read below appends to them.
      held_ = stream_.next_frame < end ? size_t(end - stream_.next_frame) : 0;
      std::memmove(input_.get(), stream_.next_frame, held_);
    }
    const size_t n = file_.Read(input_.get() + held_, kInputSize - held_);
    if (n == 0) return false;
    held_ += n;
    mad_stream_buffer(&stream_, input_.get(), held_);
  }
  mad_synth_frame(&synth_, &frame_);
  samplePos_ = 0;
  samplesLeft_ = synth_.pcm.length;
  return true;
}

bool Mp3Source::Read(uint8_t* buffer, uint32_t& length) {
  if (!open_) {
    length = 0;
    return false;
  }
  // Counts frames, so an incomplete one at the end of the request is left out: 4410 stereo bytes
  // become 1102 frames, or 4408 bytes.
  uint32_t wanted = length / 2;
  if (stereo_) wanted /= 2;
  uint8_t* out = buffer;
  DitherState* dither = Mp3DitherStates();
  while (wanted > 0) {
    const uint32_t n = std::min(wanted, samplesLeft_);
    const mad_fixed_t* left = synth_.pcm.samples[0] + samplePos_;
    // A mono frame inside a stereo file plays on both sides.
    const mad_fixed_t* right = synth_.pcm.channels > 1 ? synth_.pcm.samples[1] + samplePos_ : left;
    for (uint32_t i = 0; i < n; ++i) {
      WriteLe16(out, DitherSample(left[i], dither[0]));
      out += 2;
      if (stereo_) {
        WriteLe16(out, DitherSample(right[i], dither[1]));
        out += 2;
      }
    }
    samplePos_ += n;
    samplesLeft_ -= n;
    wanted -= n;
    // At the end of the data the part already written is still returned; only a call that writes
    // nothing yields false.
    if (wanted > 0 && !DecodeNextFrame()) break;
  }
  length = uint32_t(out - buffer);
  return length != 0;
}

bool Mp3Source::Rewind() {
  if (!open_) return false;
  samplePos_ = 0;
  samplesLeft_ = 0;
  // Start from an empty input buffer: bytes left from the end of the file
  // would otherwise be decoded in front of the first frame.
  held_ = 0;
  InitDecoder();
  return file_.Seek(id3Size_);
}

void Mp3Source::Close() {
  file_.Close();
  FinishDecoder();
  open_ = false;
}
