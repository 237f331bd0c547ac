/*
 * Encodes the whole buffer in one call, flushes what the encoder still holds back, and returns
 * both pieces joined.
 */
#include "Mp3Writer.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

std::vector<uint8_t> Mp3FileBytes(const std::vector<int16_t>& mono, int rate, int kbps) {
  // The deleter closes the encoder on every way out, including the throws below.
  std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> lame(lame_init(), lame_close);
  if (!lame) throw std::runtime_error("MP3: encoder could not start");
  lame_set_in_samplerate(lame.get(), rate);
  // Set explicitly, since LAME may otherwise pick a lower output rate to suit the bit rate.
  lame_set_out_samplerate(lame.get(), rate);
  lame_set_num_channels(lame.get(), 1);
  lame_set_mode(lame.get(), MONO);
  lame_set_VBR(lame.get(), vbr_off);
  lame_set_brate(lame.get(), kbps);
  lame_set_quality(lame.get(), 2);
  lame_set_bWriteVbrTag(lame.get(), 0);
  lame_set_write_id3tag_automatic(lame.get(), 0);
  if (lame_init_params(lame.get()) < 0) throw std::runtime_error("MP3: encoder refused the settings");
  // Worst case output from LAME's own documentation of the buffer size.
  std::vector<uint8_t> out(mono.size() * 5 / 4 + 7200);
  const int n = lame_encode_buffer(lame.get(), mono.data(), nullptr, int(mono.size()), out.data(), int(out.size()));
  if (n < 0) throw std::runtime_error("MP3: encoding failed");
  // The flushed frames go straight after the first n bytes, within the space left.
  const int m = lame_encode_flush(lame.get(), out.data() + n, int(out.size()) - n);
  if (m < 0) throw std::runtime_error("MP3: encoding failed");
  out.resize(size_t(n + m));
  return out;
}
