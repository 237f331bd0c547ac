#pragma once
// Mono float sample buffers at the pack's one rate, and the finishing steps
// every generated sound goes through before it is written: DC removal, short
// fades against clicks at the ends, and scaling to a chosen peak.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;

// Samples in [-1, 1]; interleaved L/R where a function says stereo.
using Signal = std::vector<float>;

// Whole samples in `seconds` at kSampleRate.
size_t SampleCount(double seconds);

// Adds src * gain into dst from sample `offset` on, growing dst as needed.
void MixInto(Signal& dst, const Signal& src, size_t offset, double gain = 1.0);

// Removes the DC component (a 20 Hz high pass and a mean correction) so the
// sound starts and ends on the zero line; `channels` > 1 for interleaved data.
void RemoveDc(Signal& s, int channels = 1);

// Subtracts each channel's mean and nothing else (safe for loops).
void RemoveMean(Signal& s, int channels = 1);

// Raised-cosine fade in and out over the given lengths.
void Fade(Signal& s, double inSeconds, double outSeconds, int channels = 1);

// Scales the signal so its largest absolute sample is at `peakDb` dBFS.
void NormalizePeak(Signal& s, double peakDb);

// Scales the signal to an RMS level of `rmsDb` dBFS, or less where its peak
// would otherwise pass `maxPeakDb`: tracks picked at random then play at
// about the same loudness.
void NormalizeLoudness(Signal& s, double rmsDb, double maxPeakDb);

// Rounds to 16-bit PCM (already normalised input; clamped for safety).
std::vector<int16_t> ToPcm16(const Signal& s);

// Largest absolute sample.
double PeakOf(const Signal& s);
