#include "Harmony.h"

#include <cstdlib>

std::vector<int> ChordTones(Quality q) {
  switch (q) {
    case Quality::Maj7: return {0, 4, 7, 11};
    case Quality::Maj6: return {0, 4, 7, 9};
    case Quality::Min7: return {0, 3, 7, 10};
    case Quality::Dom7: return {0, 4, 7, 10};
    case Quality::HalfDim: return {0, 3, 6, 10};
    case Quality::Dom7Flat9: return {0, 4, 7, 10};
  }
  return {0, 4, 7};
}

std::vector<int> ScaleTones(Quality q) {
  switch (q) {
    case Quality::Maj7:
    case Quality::Maj6: return {0, 2, 4, 7, 9, 11};  // leaves out the clashing fourth
    case Quality::Min7: return {0, 2, 3, 5, 7, 9, 10};
    case Quality::Dom7: return {0, 2, 4, 7, 9, 10};
    case Quality::HalfDim: return {0, 3, 5, 6, 8, 10};
    case Quality::Dom7Flat9: return {0, 1, 4, 7, 8, 10};
  }
  return {0, 2, 4, 5, 7, 9, 11};
}

std::vector<int> Voicing(const Chord& chord, int centre) {
  // Third and seventh with colour tones (ninth, thirteenth): the sound of a
  // jazz comping hand.
  std::vector<int> iv;
  switch (chord.quality) {
    case Quality::Maj7: iv = {4, 7, 11, 14}; break;
    case Quality::Maj6: iv = {4, 7, 9, 14}; break;
    case Quality::Min7: iv = {3, 7, 10, 14}; break;
    case Quality::Dom7: iv = {4, 9, 10, 14}; break;
    case Quality::HalfDim: iv = {3, 6, 10, 12}; break;
    case Quality::Dom7Flat9: iv = {4, 8, 10, 13}; break;
  }
  // Two inversions (as written, and with the top two notes dropped an
  // octave), each in the octave nearest the centre; the closer one wins.
  std::vector<int> best;
  int bestDistance = 1 << 30;
  for (int inversion = 0; inversion < 2; ++inversion) {
    std::vector<int> v = iv;
    if (inversion == 1) {
      v[2] -= 12;
      v[3] -= 12;
    }
    for (int octave = 2; octave <= 6; ++octave) {
      int sum = 0;
      std::vector<int> keys;
      for (int i : v) {
        keys.push_back(chord.root + 12 * octave + i);
        sum += keys.back();
      }
      const int distance = std::abs(sum - centre * int(keys.size()));
      if (distance < bestDistance) {
        bestDistance = distance;
        best = keys;
      }
    }
  }
  return best;
}

int NearestKey(int near, int root, const std::vector<int>& intervals) {
  for (int d = 0; d < 12; ++d) {
    for (int key : {near + d, near - d}) {
      const int pc = ((key - root) % 12 + 12) % 12;
      for (int i : intervals)
        if (pc == i % 12) return key;
    }
  }
  return near;
}
