/*
 * Synthesises struck, noisy and brass-like sounds as buffers of float samples at kSampleRate. The
 * mallet tone tables feed Mallet, which turns them into modes for StruckModes to sum, while Brass
 * adds up its own harmonics. No function keeps state between calls; NoiseBurst draws from the
 * caller's generator, so the order of bursts sharing one decides their samples.
 */
#include "Voices.h"

#include <algorithm>
#include <cmath>

// Equal temperament around key 69 at 440 Hz: key 81 gives 880 and key 57 gives 220.
double NoteHz(int midiKey) { return 440.0 * std::pow(2.0, (midiKey - 69) / 12.0); }

Signal StruckModes(const std::vector<Mode>& modes, double seconds, double attack) {
  Signal out(SampleCount(seconds), 0.0f);
  // At least one sample of onset keeps the division below defined and makes sample 0 zero.
  const size_t onset = std::max<size_t>(1, SampleCount(attack));
  for (const Mode& m : modes) {
    // A mode at or above half the sample rate would alias to a wrong, lower pitch, so it is
    // dropped.
    if (m.hz <= 0 || m.hz >= kSampleRate / 2.0) continue;
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      const double t = double(i) / kSampleRate;
      // The pitch glides exponentially towards hz * glide.
      const double hz = m.hz * (1.0 + (m.glide - 1.0) * (1.0 - std::exp(-t / m.tau)));
      // Phase is summed step by step because hz changes with each sample; sin(2 pi hz t) with a
      // moving hz would give the wrong pitch.
      phase += 2.0 * M_PI * hz / kSampleRate;
      double env = m.amp * std::exp(-t / m.tau);
      if (i < onset) env *= 0.5 - 0.5 * std::cos(M_PI * double(i) / double(onset));
      out[i] += float(env * std::sin(phase));
    }
  }
  return out;
}

Signal NoiseBurst(Random& random, double seconds, double attack, double tau, Biquad filter) {
  Signal out(SampleCount(seconds), 0.0f);
  const double a = std::max(attack, 1.0 / kSampleRate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kSampleRate;
    const double env = t < a ? t / a : std::exp(-(t - a) / tau);
    out[i] = float(filter.Run(random.Bipolar()) * env);
  }
  return out;
}

Signal ContactPulse(double width, double seconds) {
  Signal out(SampleCount(seconds), 0.0f);
  // With n = 4 the samples are 0, 0.5, 1, 0.5; with n = 1 the pulse would be a single zero, hence
  // the minimum of 2.
  const size_t n = std::max<size_t>(2, SampleCount(width));
  for (size_t i = 0; i < n && i < out.size(); ++i)
    out[i] = float(0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n)));
  return out;
}

void Filter(Signal& s, Biquad filter) {
  for (float& v : s) v = float(filter.Run(v));
}

MalletTone Vibraphone(double ring) { return {{1.0, 4.0, 10.0}, {1.0, 0.22, 0.06}, {ring, ring * 0.18, 0.03}}; }

MalletTone Marimba() { return {{1.0, 3.93, 9.2}, {1.0, 0.3, 0.08}, {0.16, 0.035, 0.012}}; }

MalletTone HandBell(double ring) {
  return {{1.0, 2.0, 2.76, 4.1, 5.4}, {1.0, 0.35, 0.25, 0.12, 0.08}, {ring, ring * 0.5, ring * 0.3, 0.08, 0.05}};
}

// The three lists of a tone are read with one index, so levels and taus must be at least as long
// as ratios.
Signal Mallet(const MalletTone& tone, double hz, double seconds, double velocity) {
  std::vector<Mode> modes;
  // Partials far up only add a glassy whistle; real bars lose them fast.
  for (size_t k = 0; k < tone.ratios.size(); ++k)
    if (hz * tone.ratios[k] < 12000) modes.push_back({hz * tone.ratios[k], tone.levels[k] * velocity, tone.taus[k]});
  // The mallet's contact: softer (wider) than a ball click.
  return StruckModes(modes, seconds, 0.0015);
}

Signal Brass(double hz, double seconds, double velocity, double brightness, double release) {
  Signal out(SampleCount(seconds + release), 0.0f);
  const double attack = 0.03;
  const int harmonics = std::max(1, int(std::min(9000.0, kSampleRate * 0.45) / hz));
  std::vector<double> phase(size_t(harmonics), 0.0);
  double vibratoPhase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kSampleRate;
    // Attack, a small fall to the sustain level, and a raised-cosine release
    // from wherever the note was when it ended down to zero.
    const double held = std::min(t, seconds);
    double env = held < attack ? 0.5 - 0.5 * std::cos(M_PI * held / attack)
                               : 0.8 + 0.2 * std::exp(-(held - attack) / 0.08);
    if (t > seconds) env *= 0.5 + 0.5 * std::cos(M_PI * std::min(1.0, (t - seconds) / release));
    // Harmonics open during the attack, then settle to `brightness`.
    const double open = brightness * (t < attack ? 0.4 + 0.9 * t / attack : 1.0 + 0.3 * std::exp(-(t - attack) / 0.1));
    vibratoPhase += 2.0 * M_PI * 5.2 / kSampleRate;
    // The vibrato is absent until 0.25 s, half deep at 0.4 s and full, 0.4 percent of the pitch,
    // from 0.55 s.
    const double vibrato = 1.0 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.25) / 0.3)) * std::sin(vibratoPhase);
    double v = 0;
    for (int k = 1; k <= harmonics; ++k) {
      phase[size_t(k - 1)] += 2.0 * M_PI * hz * k * vibrato / kSampleRate;
      v += std::sin(phase[size_t(k - 1)]) / k * std::exp(-(k - 1) / open);
    }
    out[i] = float(v * env * velocity * 0.5);
  }
  return out;
}
