/*
 * Turns sound files and MIDI bytes into plain summaries that tests can check. DecodeSound drains a
 * source opened by path into 16-bit samples, and the level and spectrum measures then work on that
 * buffer alone. ReadMidi walks a byte vector, such as FileBytes returns, track by track and keeps
 * running totals. Bad input is reported in the result: `opened` or `ok` stays false, and ReadMidi
 * adds a short error text.
 */
#include "SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/ByteReader.h"
#include "sound/SourceFactory.h"

int DecodedSound::Peak() const {
  int peak = 0;
  // Widened to int before abs, so -32768 counts as 32768 instead of overflowing 16 bits.
  for (int16_t s : samples) peak = std::max(peak, std::abs(int(s)));
  return peak;
}

double DecodedSound::DcOffset() const {
  if (samples.empty()) return 0;
  double sum = 0;
  for (int16_t s : samples) sum += s;
  // Dividing by 32768 gives a fraction of full scale: a steady 328 yields about 0.01.
  return sum / double(samples.size()) / 32768.0;
}

double SpectralCentroid(const DecodedSound& sound, size_t maxSamples) {
  const size_t n = std::min(maxSamples, sound.samples.size());
  // An unset rate would divide by zero below, so 44100 stands in.
  const double rate = sound.format.samplesPerSec ? sound.format.samplesPerSec : 44100;
  double weighted = 0, total = 0;
  for (double hz = 50; hz <= 16000; hz += 50) {
    // Goertzel: the magnitude of one frequency.
    const double w = 2 * M_PI * hz / rate;
    const double k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < n; ++i) {
      const double s0 = sound.samples[i] + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    // Rounding can push the squared magnitude slightly below zero, and sqrt would then give NaN.
    const double magnitude = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2));
    weighted += hz * magnitude;
    total += magnitude;
  }
  // Magnitude-weighted mean: equal strength at 100 and 300 Hz gives 200. Silence or no samples
  // gives 0 instead of 0/0.
  return total > 0 ? weighted / total : 0;
}

DecodedSound DecodeSound(const std::filesystem::path& path) {
  DecodedSound out;
  std::unique_ptr<SoundSource> source = OpenSoundSource(path.string().c_str());
  if (!source || !source->GetFormat()) return out;
  out.opened = true;
  out.format = *source->GetFormat();
  std::vector<uint8_t> block(16384);
  for (;;) {
    // The length goes in as the buffer's capacity and is read back as the bytes delivered, so it
    // is set again on each pass.
    uint32_t length = uint32_t(block.size());
    if (!source->Read(block.data(), length) || length == 0) break;
    // Low byte first: 0x34 0x12 becomes 0x1234. The `i + 1` bound keeps both bytes of a pair
    // inside what was read.
    for (uint32_t i = 0; i + 1 < length; i += 2) out.samples.push_back(int16_t(block[i] | (block[i + 1] << 8)));
  }
  source->Close();
  return out;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> FilesBelow(const std::filesystem::path& root) {
  std::vector<std::string> out;
  std::error_code ec;
  // A root that cannot be opened sets ec and yields an empty list; an error while advancing ends
  // the walk.
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::end(it);
       it.increment(ec))
    if (it->is_regular_file()) out.push_back(std::filesystem::relative(it->path(), root).generic_string());
  // Directory order is unspecified, so sorting is what lets two listings be compared directly.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

// Seven bits per byte, high bit meaning more follows: 0x81 0x48 gives 1 * 128 + 72 = 200. Stopping
// after four bytes keeps the value within 28 bits.
uint32_t VarLen(ByteReader& r) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) {
    const uint8_t b = r.U8();
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v;
  }
  return v;
}

}  // namespace

MidiSummary ReadMidi(const std::vector<uint8_t>& bytes) {
  MidiSummary s;
  ByteReader r(bytes.data(), bytes.size());
  char tag[4];
  r.Bytes(tag, 4);
  if (std::string(tag, 4) != "MThd" || r.U32Be() != 6) return s.error = "no MThd", s;
  s.format = r.U16Be();
  const uint16_t tracks = r.U16Be();
  const uint16_t ppq = r.U16Be();
  // ppq is a divisor later, so zero is refused; with its top bit set the field counts SMPTE
  // frames, not ticks per quarter note.
  if (s.format > 1 || tracks == 0 || ppq == 0 || (ppq & 0x8000)) return s.error = "header", s;
  // Microseconds per quarter note, the MIDI default of 120 beats a minute. It lives outside the
  // track loop, so a tempo set in one track holds for the whole file.
  uint32_t tempo = 500000;
  uint32_t endTick = 0;
  for (int t = 0; t < tracks && r.Ok(); ++t) {
    r.Bytes(tag, 4);
    const uint32_t length = r.U32Be();
    if (std::string(tag, 4) != "MTrk" || length > r.Remaining()) return s.error = "track", s;
    const size_t end = r.Position() + length;
    uint32_t tick = 0;
    uint8_t status = 0;
    std::map<int, int> sounding;
    bool ended = false;
    while (r.Ok() && r.Position() < end && !ended) {
      tick += VarLen(r);
      uint8_t b = r.U8();
      if (b == 0xFF) {
        const uint8_t type = r.U8();
        const uint32_t len = VarLen(r);
        if (type == 0x51 && len == 3) tempo = uint32_t(r.U8()) << 16 | uint32_t(r.U8()) << 8 | r.U8();
        else r.Skip(len);
        if (type == 0x2F) ended = true;
        continue;
      }
      if (b == 0xF0 || b == 0xF7) {
        r.Skip(VarLen(r));
        continue;
      }
      uint8_t first;
      if (b & 0x80) {
        status = b;
        first = r.U8();
      } else {
        first = b;  // running status
      }
      const int kind = status >> 4, ch = status & 15;
      // Program change and channel pressure carry one data byte; reading a second would swallow
      // the next event's delta time.
      const uint8_t second = (kind == 0xC || kind == 0xD) ? 0 : r.U8();
      if (kind == 0xC && tick == 0) ++s.programsAtStart;
      // A note-on with velocity 0 is a note-off by the MIDI standard.
      const bool on = kind == 0x9 && second > 0, off = kind == 0x8 || (kind == 0x9 && second == 0);
      if ((on || off) && s.order.size() < 32)
        s.order.push_back(std::string(on ? "on " : "off ") + std::to_string(first) + "@" + std::to_string(tick));
      if (on) {
        ++s.notes;
        if (ch == 9) ++s.drumNotes;
        ++sounding[ch * 128 + first];
      } else if (off) {
        // A stray note-off is ignored, so it cannot cancel out a hanging note elsewhere in the
        // sum.
        if (sounding[ch * 128 + first] > 0) --sounding[ch * 128 + first];
      }
    }
    if (!ended) return s.error = "no end of track", s;
    for (const auto& [key, count] : sounding) s.hangingNotes += count;
    endTick = std::max(endTick, tick);
    // Goes to the declared end of the chunk, past any bytes left after the end-of-track event.
    r.Seek(end);
  }
  if (!r.Ok()) return s.error = "truncated", s;
  s.endTick = endTick;
  // With 960 ticks, 500000 microseconds and ppq 480 this is 1 second. The last tempo read is
  // applied to the entire length.
  s.seconds = double(endTick) * tempo / 1e6 / ppq;
  s.ok = true;
  return s;
}
