/*
 * Feeds interleaved samples to the Vorbis encoder in chunks of up to 4096 frames and collects the
 * finished Ogg pages in memory. Samples become blocks, blocks become packets and packets become
 * pages, and each stage is drained before more samples go in. A write of zero frames announces the
 * end, and the loop then stops at the page flagged as last. The library state sits in one object,
 * so a throw midway still releases it.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <stdexcept>

namespace {

// The encoder's C state, cleared in reverse order whatever happens.
struct VorbisEncoder {
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  // Each flag is set only after its init calls have run, so the destructor leaves untouched
  // whatever was never set up.
  bool dspReady = false;
  bool streamReady = false;

  VorbisEncoder() {
    vorbis_info_init(&info);
    vorbis_comment_init(&comment);
  }
  ~VorbisEncoder() {
    if (streamReady) ogg_stream_clear(&stream);
    if (dspReady) {
      vorbis_block_clear(&block);
      vorbis_dsp_clear(&dsp);
    }
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
  }
};

void Append(std::vector<uint8_t>& out, const ogg_page& page) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> OggFileBytes(const Signal& samples, int channels, int rate, float quality) {
  if (channels < 1 || channels > 2) throw std::invalid_argument("Ogg: 1 or 2 channels");
  VorbisEncoder e;
  if (vorbis_encode_init_vbr(&e.info, channels, rate, quality) != 0) throw std::runtime_error("Ogg: encoder refused the settings");
  vorbis_comment_add_tag(&e.comment, "ENCODER", "cuevora soundgen");
  if (vorbis_analysis_init(&e.dsp, &e.info) != 0) throw std::runtime_error("Ogg: encoder could not start");
  vorbis_block_init(&e.dsp, &e.block);
  e.dspReady = true;
  // A fixed serial number keeps the file the same on every run.
  ogg_stream_init(&e.stream, 0x43564F52);
  e.streamReady = true;

  std::vector<uint8_t> out;
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &comment, &code);
  ogg_stream_packetin(&e.stream, &header);
  ogg_stream_packetin(&e.stream, &comment);
  ogg_stream_packetin(&e.stream, &code);
  ogg_page page;
  // Audio starts on its own page, as decoders expect.
  while (ogg_stream_flush(&e.stream, &page)) Append(out, page);

  const size_t ch = size_t(channels);
  // A trailing incomplete frame is dropped by the division.
  const size_t frames = samples.size() / ch;
  size_t done = 0;
  bool end = false;
  while (!end) {
    const size_t n = std::min<size_t>(4096, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&e.dsp, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&e.dsp, int(n));
      // Splits the interleaved input into one array per channel: in stereo, frame 2 of the right
      // channel comes from sample 5.
      for (size_t i = 0; i < n; ++i)
        for (size_t c = 0; c < ch; ++c) buffer[c][i] = samples[(done + i) * ch + c];
      vorbis_analysis_wrote(&e.dsp, int(n));
      done += n;
    }
    // A chunk may complete no block at all or several, as the encoder holds samples back until a
    // block is full.
    while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
      vorbis_analysis(&e.block, nullptr);
      vorbis_bitrate_addblock(&e.block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
        ogg_stream_packetin(&e.stream, &packet);
        while (ogg_stream_pageout(&e.stream, &page)) {
          Append(out, page);
          if (ogg_page_eos(&page)) end = true;
        }
      }
    }
    // If the end was announced but no last page came out, the rest is forced out here. Without
    // this the loop would go on forever, since n stays 0.
    if (n == 0 && !end) {
      while (ogg_stream_flush(&e.stream, &page)) Append(out, page);
      end = true;
    }
  }
  return out;
}
