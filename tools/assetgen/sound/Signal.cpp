/*
 * Sample arithmetic for mixing, offset removal, fading, level setting and 16-bit conversion, done
 * in place except for the last. Offsets and fades step through interleaved data by channel, while
 * levels are measured over all samples together, which keeps the stereo balance. Scaling belongs
 * after offset removal and fading, because both can change the peak.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

#include "Biquad.h"

size_t SampleCount(double seconds) { return size_t(std::lround(std::max(0.0, seconds) * kSampleRate)); }

void MixInto(Signal& dst, const Signal& src, size_t offset, double gain) {
  if (dst.size() < offset + src.size()) dst.resize(offset + src.size(), 0.0f);
  for (size_t i = 0; i < src.size(); ++i) dst[offset + i] += float(src[i] * gain);
}

void RemoveDc(Signal& s, int channels) {
  const size_t ch = size_t(std::max(1, channels));
  for (size_t c = 0; c < ch; ++c) {
    // A new filter for each channel, so no state leaks from one into the next.
    Biquad hp = Biquad::HighPass(20.0, 0.7071, kSampleRate);
    double sum = 0;
    size_t n = 0;
    for (size_t i = c; i < s.size(); i += ch) {
      s[i] = float(hp.Run(s[i]));
      sum += s[i];
      ++n;
    }
    // What the filter leaves (its settling at the very start) is taken out
    // as a constant; the fades then bring both ends back to zero.
    const double mean = n ? sum / double(n) : 0.0;
    for (size_t i = c; i < s.size(); i += ch) s[i] = float(s[i] - mean);
  }
}

void RemoveMean(Signal& s, int channels) {
  const size_t ch = size_t(std::max(1, channels));
  for (size_t c = 0; c < ch; ++c) {
    double sum = 0;
    size_t n = 0;
    for (size_t i = c; i < s.size(); i += ch, ++n) sum += s[i];
    const double mean = n ? sum / double(n) : 0.0;
    for (size_t i = c; i < s.size(); i += ch) s[i] = float(s[i] - mean);
  }
}

void Fade(Signal& s, double inSeconds, double outSeconds, int channels) {
  const size_t ch = size_t(std::max(1, channels));
  const size_t frames = s.size() / ch;
  // Fades longer than the signal are cut to its length; where the two overlap, both gains apply.
  const size_t in = std::min(frames, SampleCount(inSeconds));
  const size_t out = std::min(frames, SampleCount(outSeconds));
  for (size_t i = 0; i < in; ++i) {
    // Rises from 0 to just under 1: over four frames the gains are 0, 0.146, 0.5 and 0.854.
    const double g = 0.5 - 0.5 * std::cos(M_PI * double(i) / double(in));
    for (size_t c = 0; c < ch; ++c) s[i * ch + c] = float(s[i * ch + c] * g);
  }
  for (size_t i = 0; i < out; ++i) {
    // The last frame reaches exactly zero.
    const double g = 0.5 - 0.5 * std::cos(M_PI * double(i) / double(out));
    const size_t f = frames - 1 - i;
    for (size_t c = 0; c < ch; ++c) s[f * ch + c] = float(s[f * ch + c] * g);
  }
}

double PeakOf(const Signal& s) {
  double peak = 0;
  for (float v : s) peak = std::max(peak, double(std::fabs(v)));
  return peak;
}

void NormalizePeak(Signal& s, double peakDb) {
  const double peak = PeakOf(s);
  // Silence stays as it is; there is no peak to divide by.
  if (peak <= 0) return;
  const double gain = std::pow(10.0, peakDb / 20.0) / peak;
  for (float& v : s) v = float(v * gain);
}

void NormalizeLoudness(Signal& s, double rmsDb, double maxPeakDb) {
  const double peak = PeakOf(s);
  if (peak <= 0) return;
  double sum = 0;
  for (float v : s) sum += double(v) * v;
  const double rms = std::sqrt(sum / double(s.size()));
  // The smaller gain wins. With RMS 0.05, peak 0.5 and targets of -20 and -6 dB, the gains are 2
  // and about 1.002, so the peak limit decides and the result stays quieter than asked.
  const double gain = std::min(std::pow(10.0, rmsDb / 20.0) / rms, std::pow(10.0, maxPeakDb / 20.0) / peak);
  for (float& v : s) v = float(v * gain);
}

std::vector<int16_t> ToPcm16(const Signal& s) {
  std::vector<int16_t> out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Full scale maps to 32767 on both sides, so -32768 is not produced.
    const double v = std::clamp(double(s[i]), -1.0, 1.0) * 32767.0;
    out[i] = int16_t(std::lround(v));
  }
  return out;
}
