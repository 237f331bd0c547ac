#pragma once
// The building blocks the effects are made of: decaying resonances (modal
// synthesis of struck objects), shaped noise, mallet and brass voices.
#include <vector>

#include "Biquad.h"
#include "Random.h"
#include "Signal.h"

// One resonance of a struck body: amp * exp(-t / tau) * sin(2 pi hz t),
// its pitch gliding by `glide` (ratio at the end of the first tau).
struct Mode {
  double hz;
  double amp;
  double tau;  // seconds to fall to 1/e
  double glide = 1.0;
};

double NoteHz(int midiKey);

// The sum of the modes over `seconds`, each starting at zero phase with a
// `attack`-second raised-cosine onset so that no mode starts with a step.
Signal StruckModes(const std::vector<Mode>& modes, double seconds, double attack = 0.0003);

// White noise through `filter`, shaped by a linear attack then an
// exponential decay with time constant tau.
Signal NoiseBurst(Random& random, double seconds, double attack, double tau, Biquad filter);

// A single raised-cosine pulse `width` seconds wide: the force of a contact,
// whose width sets how bright the impact sounds.
Signal ContactPulse(double width, double seconds);

// Runs the signal through the filter in place.
void Filter(Signal& s, Biquad filter);

// A mallet instrument note: partial ratios with their levels and decays, the
// upper ones dying fast as on a vibraphone or marimba bar.
struct MalletTone {
  std::vector<double> ratios;
  std::vector<double> levels;
  std::vector<double> taus;
};
MalletTone Vibraphone(double ringSeconds);
MalletTone Marimba();
MalletTone HandBell(double ringSeconds);
Signal Mallet(const MalletTone& tone, double hz, double seconds, double velocity);

// A brass-like note: a band-limited sawtooth whose upper harmonics open with
// the attack and close again, with a little delayed vibrato.
Signal Brass(double hz, double seconds, double velocity, double brightness, double release = 0.08);
