#pragma once
// Chords for the compositions: qualities with their chord tones, the scale
// a melody may use over them, and close voicings for a comping instrument.
#include <vector>

enum class Quality { Maj7, Maj6, Min7, Dom7, HalfDim, Dom7Flat9 };

struct Chord {
  int root;  // pitch class, 0 = C
  Quality quality;
  double beats;  // how long it lasts
};

// Intervals above the root.
std::vector<int> ChordTones(Quality q);
std::vector<int> ScaleTones(Quality q);

// A four-note voicing without the root (the bass plays it), placed near
// `centre` (a MIDI key).
std::vector<int> Voicing(const Chord& chord, int centre);

// The nearest key at or around `near` whose pitch class is in `intervals`
// above `root`; ties go upwards.
int NearestKey(int near, int root, const std::vector<int>& intervals);
