/*
 * Builds sound files in memory for the tests and measures the samples that come back. A Pcm buffer
 * made by Tone goes through WavBytes, Mp3Bytes or OggBytes, which return finished file bytes, and
 * WriteFile puts such bytes on disk. MidiBytes takes no Pcm and composes its events directly. Rms
 * and ToneAmplitude serve the other direction, reading one channel out of interleaved samples so
 * that a test can compare a decoded tone with the one it encoded.
 */
#include "SoundFixtures.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ByteWriter.h"

// libvorbisenc keeps one setup block when it encodes more than two channels;
// the leak is in the encoder the fixtures use, not in the code under test.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_encode_setup_init\n"; }

// Sound tests never reach for a real sound card: SDL's silent dummy output
// unless the test run (or an end-to-end test) chose another.
static const bool g_dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

namespace fixtures {
namespace {

// The fixtures are written with the project's one byte writer.
void Put16(std::vector<uint8_t>& out, uint32_t v) { ByteWriter(out).U16(uint16_t(v)); }
void Put32(std::vector<uint8_t>& out, uint32_t v) { ByteWriter(out).U32(v); }
// Writes exactly four characters with no terminator or length, so tag must hold at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}
void PutBe32(std::vector<uint8_t>& out, uint32_t v) { ByteWriter(out).U32Be(v); }

// Appends one complete logical stream, from its header pages to its last audio page, behind
// whatever out already holds. Calling it twice with different serials therefore gives a chained
// file.
void AppendOggStream(std::vector<uint8_t>& out, const Pcm& pcm, int serial) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, pcm.channels, pcm.rate, 0.4f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comment, code;
  // The three header packets must come first and in this order. The flush below forces them out
  // even though they don't fill a page, so the audio starts on a page of its own, as Vorbis
  // requires.
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page page;
  // A page points into memory owned by the stream state, so it is copied out before the next
  // libogg call can reuse it.
  auto emit = [&](ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&os, &page)) emit(page);
  const size_t frames = pcm.Frames();
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // Input goes in by blocks of up to 1024 frames, and the block of zero ends it: 2500 frames
    // give 1024, 1024, 452 and then 0.
    const size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      // Zero frames tell the encoder that the input is over, so it releases its remaining blocks
      // and marks the last packet as end of stream.
      vorbis_analysis_wrote(&vd, 0);
    } else {
      // The encoder wants one float array per channel in the range -1 to 1, so the interleaved
      // samples are split and scaled here.
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < pcm.channels; ++c)
          buffer[c][i] = pcm.samples[(done + i) * size_t(pcm.channels) + size_t(c)] / 32768.0f;
      vorbis_analysis_wrote(&vd, int(n));
      done += n;
    }
    // One submission may yield no block or several, so each stage is drained before more input is
    // given.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page)) {
          emit(page);
          if (ogg_page_eos(&page)) eos = true;
        }
      }
    }
    // Once the input has ended, pages too small for pageout are flushed. Setting eos here ends the
    // loop even if no page carried the flag.
    if (n == 0 && !eos) {
      while (ogg_stream_flush(&os, &page)) {
        emit(page);
        if (ogg_page_eos(&page)) eos = true;
      }
      eos = true;
    }
  }
  // Teardown runs from user to used: the block refers to vd and vd refers to vi, so vi goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

}  // namespace

Pcm Tone(double hz, double seconds, int rate, int channels, double amplitude) {
  Pcm pcm;
  pcm.rate = rate;
  pcm.channels = channels;
  // The frame count is rounded, not cut: 0.25 s at 22050 Hz is 5512.5 and becomes 5513 frames.
  const size_t frames = size_t(std::lround(seconds * rate));
  pcm.samples.resize(frames * size_t(channels));
  const double pi = std::acos(-1.0);
  for (size_t i = 0; i < frames; ++i) {
    // An amplitude of at most 1 keeps the value within ±32767, so the cast to 16 bits loses
    // nothing.
    const auto v = int16_t(std::lround(amplitude * 32767.0 * std::sin(2 * pi * hz * double(i) / rate)));
    for (int c = 0; c < channels; ++c) pcm.samples[i * size_t(channels) + size_t(c)] = v;
  }
  return pcm;
}

// Writes a fixed 44-byte header and then the samples; tests patch header fields by their offset.
// formatTag only changes the header: the samples are written as integers even under tag 3.
std::vector<uint8_t> WavBytes(const Pcm& pcm, uint16_t formatTag, int bits) {
  const uint32_t blockAlign = uint32_t(pcm.channels * bits / 8);
  const uint32_t dataSize = uint32_t(pcm.Frames()) * blockAlign;
  std::vector<uint8_t> out;
  PutTag(out, "RIFF");
  // The RIFF size counts everything after its own field: "WAVE", the fmt chunk with its header,
  // the data header and the data. That is 36 + dataSize, in a file of 44 + dataSize bytes.
  Put32(out, 4 + 8 + 16 + 8 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, formatTag);
  Put16(out, uint32_t(pcm.channels));
  Put32(out, uint32_t(pcm.rate));
  Put32(out, uint32_t(pcm.rate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, uint32_t(bits));
  PutTag(out, "data");
  Put32(out, dataSize);
  for (int16_t s : pcm.samples) {
    if (bits == 8) {
      // Eight-bit WAV is unsigned with silence at 128: sample 0 becomes 128, -32768 becomes 0 and
      // 32767 becomes 255.
      out.push_back(uint8_t((s >> 8) + 128));
    } else {
      Put16(out, uint16_t(s));
    }
  }
  return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that the file is closed even after a short write, and
  // an error that only shows when the buffer is flushed still counts.
  return std::fclose(f) == 0 && ok;
}

bool WriteWav(const std::string& path, const Pcm& pcm, uint16_t formatTag, int bits) {
  return WriteFile(path, WavBytes(pcm, formatTag, bits));
}

std::vector<uint8_t> Mp3Bytes(const Pcm& pcm, const Mp3Options& options) {
  lame_global_flags* lame = lame_init();
  lame_set_in_samplerate(lame, pcm.rate);
  lame_set_out_samplerate(lame, pcm.rate);
  lame_set_num_channels(lame, pcm.channels);
  // The mode comes from the options but the channel count from pcm, so a joint stereo caller
  // passes two-channel samples too.
  lame_set_mode(lame, options.mode == Mp3Mode::Mono ? MONO : JOINT_STEREO);
  lame_set_quality(lame, 5);
  if (options.vbrWithXing) {
    lame_set_VBR(lame, vbr_default);
    lame_set_bWriteVbrTag(lame, 1);
  } else {
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, options.kbps);
    lame_set_bWriteVbrTag(lame, 0);
  }
  lame_init_params(lame);
  const size_t frames = pcm.Frames();
  // LAME's worst case for one call is 1.25 bytes per frame plus 7200; the other 16384 leave room
  // for the flush. 44100 frames give 78709 bytes.
  std::vector<uint8_t> body(frames * 5 / 4 + 7200 + 16384);
  int n;
  if (pcm.channels == 1) {
    n = lame_encode_buffer(lame, pcm.samples.data(), pcm.samples.data(), int(frames), body.data(), int(body.size()));
  } else {
    n = lame_encode_buffer_interleaved(lame, const_cast<short*>(pcm.samples.data()), int(frames), body.data(),
                                       int(body.size()));
  }
  // The flush appends the frames LAME still holds right behind the n bytes already written.
  int m = lame_encode_flush(lame, body.data() + n, int(body.size()) - n);
  body.resize(size_t(n + m));
  if (options.vbrWithXing) {
    // The tag frame was reserved at the start; fill it in now.
    uint8_t tag[2880];
    // The tag describes the whole encode, so it is fetched after the flush, and before lame_close
    // frees the encoder.
    const size_t t = lame_get_lametag_frame(lame, tag, sizeof tag);
    if (t > 0 && t <= body.size()) std::memcpy(body.data(), tag, t);
  }
  lame_close(lame);
  std::vector<uint8_t> out;
  if (options.id3Size >= 10) {
    const uint32_t payload = options.id3Size - 10;
    out = {'I', 'D', '3', 3, 0, 0};
    // ID3v2 sizes keep the top bit of each byte clear and carry seven bits apiece. An id3Size of
    // 300 leaves 290 = 2 * 128 + 34, written as 0, 0, 2, 34.
    out.push_back(uint8_t((payload >> 21) & 0x7F));
    out.push_back(uint8_t((payload >> 14) & 0x7F));
    out.push_back(uint8_t((payload >> 7) & 0x7F));
    out.push_back(uint8_t(payload & 0x7F));
    // The tag body is zero padding without any ID3 frame, and the tag ends exactly at id3Size
    // bytes.
    out.resize(options.id3Size, 0);
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<uint8_t> OggBytes(const Pcm& pcm, bool chained) {
  std::vector<uint8_t> out;
  AppendOggStream(out, pcm, 1234);
  if (chained) AppendOggStream(out, pcm, 5678);
  return out;
}

std::vector<uint8_t> MidiBytes(double seconds) {
  // 480 ticks per quarter note at 120 beats per minute: 960 ticks a second.
  std::vector<uint8_t> track;
  // Writes a MIDI variable-length number: seven-bit groups are collected lowest first, then pushed
  // in reverse, with the high bit set on all but the last. 240 becomes 0x81 0x70.
  auto delta = [&](uint32_t ticks) {
    uint8_t bytes[4];
    int n = 0;
    bytes[n++] = uint8_t(ticks & 0x7F);
    while (ticks >>= 7) bytes[n++] = uint8_t(0x80 | (ticks & 0x7F));
    while (n > 0) track.push_back(bytes[--n]);
  };
  delta(0);
  track.insert(track.end(), {0xC0, 0x00});  // piano
  const uint8_t notes[] = {60, 64, 67, 72};
  // A note lasts 240 ticks, a quarter of a second, so 1.3 s gives 5 notes. Even zero seconds gives
  // one.
  const int count = std::max(1, int(seconds * 4));
  for (int i = 0; i < count; ++i) {
    const uint8_t note = notes[i % 4];
    delta(0);
    track.insert(track.end(), {0x90, note, 100});
    delta(240);
    track.insert(track.end(), {0x80, note, 0});
  }
  delta(0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> out;
  PutTag(out, "MThd");
  PutBe32(out, 6);
  // Format 0, one track and 0x01E0 = 480 ticks per quarter note. The track has no tempo event, so
  // MIDI's default of 120 beats per minute applies.
  out.insert(out.end(), {0, 0, 0, 1, 0x01, 0xE0});
  PutTag(out, "MTrk");
  PutBe32(out, uint32_t(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// count is the number of samples of one channel, not of the whole buffer; stride is the channel
// count, and the pointer selects the channel.
double Rms(const int16_t* samples, size_t count, int stride) {
  if (count == 0) return 0;
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    const double v = samples[i * size_t(stride)];
    sum += v * v;
  }
  return std::sqrt(sum / double(count));
}

// Correlates the samples with a cosine and a sine, so the phase of the tone doesn't matter. A sine
// of peak A sums to A * count / 2, hence the factor 2 / count. count must be above zero and should
// span whole periods, or the result is slightly off.
double ToneAmplitude(const int16_t* samples, size_t count, int stride, double hz, int rate) {
  const double pi = std::acos(-1.0);
  double re = 0, im = 0;
  for (size_t i = 0; i < count; ++i) {
    const double v = samples[i * size_t(stride)];
    re += v * std::cos(2 * pi * hz * double(i) / rate);
    im -= v * std::sin(2 * pi * hz * double(i) / rate);
  }
  return 2 * std::sqrt(re * re + im * im) / double(count);
}

}  // namespace fixtures
