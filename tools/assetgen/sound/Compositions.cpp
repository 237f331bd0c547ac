/*
 * Writes three songs as lists of timed notes, generated from chord charts held in the code. Each
 * song function joins its chart sections, places them on a beat timeline, sets the length and
 * parts, then runs bass, comping, drum and melody generators that all append to the song through
 * one Arranger. The Arranger turns beats into ticks and draws timing and strength variation from a
 * single random stream, so adding, removing or reordering generator calls changes the notes that
 * follow. Tidy has to come last, because it trims overlaps across the finished list and puts it in
 * time order.
 */
#include "Compositions.h"

#include <algorithm>
#include <cmath>

#include "Harmony.h"
#include "Random.h"

namespace {

// Channels count from zero, so this is MIDI channel 10, the General MIDI percussion channel.
constexpr uint8_t kDrums = 9;

// GM drum keys used here.
constexpr int kKick = 36, kSoftKick = 35, kSideStick = 37, kSnare = 38, kClosedHat = 42, kPedalHat = 44,
              kRide = 51, kMaracas = 70;

// A chord with its place in the piece.
struct PlacedChord {
  Chord chord;
  double start;  // beats from the top
};

// Keeps a reference to the song, which must outlive it. Generators work in beats; only this class
// deals in ticks.
class Arranger {
 public:
  Arranger(Song& song, uint64_t seed, bool swing) : song_(song), random_(seed), swing_(swing) {}

  // The same stream that Note draws from, so a generator's own choices and the note jitter
  // interleave.
  Random& random() { return random_; }
  // Scales every velocity (a MIDI file is played without our mastering).
  void SetVelocityScale(double scale) { velocityScale_ = scale; }

  // Ticks of a beat position; with swing the off-beat eighths come late
  // (two thirds of the beat instead of half).
  uint32_t Tick(double beat) const {
    // Whole beats stay put. The first half of a beat stretches over two thirds and the second half
    // is squeezed into the last third: 1.5 becomes 1.667 and 1.75 becomes 1.833. The two pieces
    // meet at the half beat, so the order of positions is kept.
    double b = beat;
    if (swing_) {
      const double whole = std::floor(beat);
      const double frac = beat - whole;
      b = whole + (frac < 0.5 ? frac * (2.0 / 3.0) / 0.5 : 2.0 / 3.0 + (frac - 0.5) * (1.0 / 3.0) / 0.5);
    }
    // Negative positions become 0 before the conversion to an unsigned tick.
    return uint32_t(std::lround(std::max(0.0, b) * song_.ticksPerQuarter));
  }

  // Adds a note with a little human looseness in time and strength.
  void Note(int channel, double beat, double lengthBeats, int key, int velocity, int jitterTicks = 6) {
    // Rejected notes return before any random draw, so they leave the stream untouched.
    if (key < 0 || key > 127 || lengthBeats <= 0) return;
    uint32_t start = Tick(beat);
    // The end comes from the unjittered beat, so jitter moves the attack and changes the length
    // while the release stays in place. Swing applies to both ends.
    const uint32_t end = Tick(beat + lengthBeats);
    // With the default of 6, Below(13) - 6 shifts the start by -6 to +6 ticks. The sum is signed
    // and floored at 0 so that an early note can't wrap round. A note at tick 0 is left exact and
    // makes no timing draw.
    if (start > 0 && jitterTicks > 0) start = uint32_t(std::max<int64_t>(0, int64_t(start) + random_.Below(2 * jitterTicks + 1) - jitterTicks));
    // Varies by up to 4 either way after scaling. The floor is 1 because a MIDI note-on with
    // velocity 0 means note-off.
    const int v = std::clamp(int(std::lround(velocity * velocityScale_)) + random_.Below(9) - 4, 1, 127);
    // A very short note whose start was pushed to or past its end is dropped, which also keeps the
    // unsigned length from wrapping.
    if (end > start) song_.notes.push_back({start, end - start, uint8_t(channel), uint8_t(key), uint8_t(v)});
  }

 private:
  Song& song_;
  Random random_;
  bool swing_;
  double velocityScale_ = 1.0;
};

// Each start is the sum of the lengths before it: chords of 4, 4 and 2 beats start at 0, 4 and 8.
std::vector<PlacedChord> Place(const std::vector<Chord>& chart) {
  std::vector<PlacedChord> out;
  double at = 0;
  for (const Chord& c : chart) {
    out.push_back({c, at});
    at += c.beats;
  }
  return out;
}

// Searches backwards for the last chord that starts at or before the beat, with a small tolerance
// for rounding. A beat past the end gets the last chord and one before the start gets the first;
// the chart must not be empty.
const PlacedChord& ChordAt(const std::vector<PlacedChord>& chart, double beat) {
  for (size_t i = chart.size(); i-- > 0;)
    if (chart[i].start <= beat + 1e-9) return chart[i];
  return chart.front();
}

double TotalBeats(const std::vector<PlacedChord>& chart) { return chart.back().start + chart.back().chord.beats; }

// Moves by whole octaves, so the pitch class survives: with limits 33 and 50, 30 becomes 42 and 53
// becomes 41. The range must cover at least twelve keys, or the result can fall below lo.
int Clamp(int key, int lo, int hi) {
  while (key < lo) key += 12;
  while (key > hi) key -= 12;
  return key;
}

// Walking bass: the root on each chord's first beat, chord and scale tones
// between, and a chromatic step into the next chord's root on the last beat.
void WalkingBass(Arranger& a, int ch, const std::vector<PlacedChord>& chart) {
  int prev = 41;
  for (size_t i = 0; i < chart.size(); ++i) {
    const Chord& c = chart[i].chord;
    // The last chord wraps to the first, so the final bass step leads into the loop's start.
    const Chord& next = chart[(i + 1) % chart.size()].chord;
    const int beats = int(c.beats);
    for (int k = 0; k < beats; ++k) {
      int key;
      // Tested before the last-beat case, so a one-beat chord would still get its root. A two-beat
      // chord has just the root and the approach note.
      if (k == 0) {
        key = Clamp(NearestKey(prev, c.root, {0}), 33, 50);
      } else if (k == beats - 1) {
        // Aims one semitone above or below the coming root. prev then holds that approach note, so
        // the search for the next root begins right beside it.
        const int target = Clamp(NearestKey(prev, next.root, {0}), 33, 50);
        key = target + (a.random().Chance(0.5) ? 1 : -1);
      } else {
        const int step = a.random().Chance(0.5) ? 3 : -3;
        key = Clamp(NearestKey(prev + step, c.root, a.random().Chance(0.6) ? ChordTones(c.quality) : ScaleTones(c.quality)),
                    33, 52);
        // Avoids repeating a key by searching again from two semitones higher, among scale tones.
        if (key == prev) key = Clamp(NearestKey(prev + 2, c.root, ScaleTones(c.quality)), 33, 52);
      }
      a.Note(ch, chart[i].start + k, 0.92, key, k == 0 ? 92 : 84);
      prev = key;
    }
  }
}

// Two-feel bass for the ballad: long roots, fifths on the half bar.
void TwoFeelBass(Arranger& a, int ch, const std::vector<PlacedChord>& chart) {
  int prev = 41;
  for (const PlacedChord& p : chart) {
    const int root = Clamp(NearestKey(prev, p.chord.root, {0}), 33, 48);
    a.Note(ch, p.start, std::min(p.chord.beats, 2.0) - 0.1, root, 82);
    // Two-beat chords get the root alone. A fifth above the limit folds down an octave: root 48
    // gives 55, then 43.
    if (p.chord.beats >= 4) a.Note(ch, p.start + 2, 1.9, Clamp(root + 7, 33, 50), 74);
    prev = root;
  }
}

// Bossa bass: root and fifth in the dotted-quarter and eighth pattern.
void BossaBass(Arranger& a, int ch, const std::vector<PlacedChord>& chart) {
  int prev = 41;
  for (const PlacedChord& p : chart) {
    const int root = Clamp(NearestKey(prev, p.chord.root, {0}), 33, 47);
    // Takes the fifth below when the one above would pass 50: root 43 gives 50, root 44 gives 39.
    const int fifth = root + 7 > 50 ? root - 5 : root + 7;
    // One pass per half bar. The second pass swaps the roles, so a four-beat chord plays root,
    // fifth, fifth, root at beats 0, 1.5, 2 and 3.5.
    for (double half = 0; half + 2 <= p.chord.beats + 1e-9; half += 2) {
      const int low = half == 0 ? root : fifth;
      a.Note(ch, p.start + half, 1.4, low, 88, 3);
      a.Note(ch, p.start + half + 1.5, 0.45, half == 0 ? fifth : root, 76, 3);
    }
    prev = root;
  }
}

// Comping: voicings in syncopated rhythms chosen per chord.
void SwingComp(Arranger& a, int ch, const std::vector<PlacedChord>& chart, int centre) {
  // Pairs of onset and length in beats from the chord's start. Each figure ends before its four or
  // two beats are up, so hits don't run into the next chord.
  static const std::vector<std::vector<std::pair<double, double>>> four = {
      {{0, 1.4}},
      {{0, 1.2}, {1.5, 0.4}},
      {{1.5, 0.4}, {3, 0.9}},
      {{0, 0.4}, {2.5, 1.3}},
      {{0, 0.9}, {2, 0.4}, {3.5, 0.4}},
  };
  static const std::vector<std::vector<std::pair<double, double>>> two = {{{0, 1.4}}, {{0, 0.4}, {1.5, 0.4}}};
  for (const PlacedChord& p : chart) {
    const auto& set = p.chord.beats >= 4 ? four : two;
    const auto& rhythm = set[size_t(a.random().Below(int(set.size())))];
    const std::vector<int> keys = Voicing(p.chord, centre);
    // Each higher key enters 0.02 beats after the one below, a light strum.
    for (const auto& [at, len] : rhythm)
      for (size_t i = 0; i < keys.size(); ++i) a.Note(ch, p.start + at + 0.02 * double(i), len, keys[i], 58);
  }
}

// Bossa guitar: short chords in a two-bar syncopated figure.
void BossaComp(Arranger& a, int ch, const std::vector<PlacedChord>& chart, int centre) {
  for (const PlacedChord& p : chart) {
    const std::vector<int> keys = Voicing(p.chord, centre);
    const bool evenBar = int(std::lround(p.start / 4)) % 2 == 0;
    std::vector<double> hits;
    if (p.chord.beats >= 4) {
      // Together the two bars make an even chain 1.5 beats apart: 0, 1.5, 3, then 4.5, 6, 7.5.
      hits = evenBar ? std::vector<double>{0, 1.5, 3} : std::vector<double>{0.5, 2, 3.5};
    } else {
      // Two chords sharing a bar give hits at 0, 1.5 and 2.5 of that bar.
      hits = std::fmod(p.start, 4.0) < 1 ? std::vector<double>{0, 1.5} : std::vector<double>{0.5};
    }
    for (double h : hits)
      for (size_t i = 0; i < keys.size(); ++i) a.Note(ch, p.start + h + 0.015 * double(i), 0.45, keys[i], 62, 3);
  }
}

// Ballad piano: slowly rolled voicings held for the chord, a soft echo of
// the top notes on the half bar.
void BalladComp(Arranger& a, int ch, const std::vector<PlacedChord>& chart, int centre) {
  for (const PlacedChord& p : chart) {
    const std::vector<int> keys = Voicing(p.chord, centre);
    // All keys have the same length, so the roll carries over to the releases: a fourth key starts
    // 0.18 beats late and stops 0.02 before the chord ends.
    for (size_t i = 0; i < keys.size(); ++i) a.Note(ch, p.start + 0.06 * double(i), p.chord.beats - 0.2, keys[i], 56, 4);
    // The echo restrikes keys that are still held on the same channel, so Tidy later ends the held
    // notes where the echo begins.
    if (p.chord.beats >= 4)
      for (size_t i = 2; i < keys.size(); ++i) a.Note(ch, p.start + 2.5, 1.3, keys[i], 44, 4);
  }
}

// Sustained strings: the chord's tones low in the middle register.
void Pad(Arranger& a, int ch, const std::vector<PlacedChord>& chart) {
  for (const PlacedChord& p : chart) {
    const std::vector<int> tones = ChordTones(p.chord.quality);
    // Leaves out the first chord tone and needs at least four. Folding into 52 to 72 comes last,
    // so a sum of 50 sounds as 62. Zero jitter keeps the chord changes together.
    for (int t : {tones[1], tones[3], tones[2] + 12}) a.Note(ch, p.start, p.chord.beats, Clamp(p.chord.root + t + 48, 52, 72), 46, 0);
  }
}

void SwingDrums(Arranger& a, double beats, double sectionBeats) {
  for (double bar = 0; bar < beats; bar += 4) {
    const int ride[] = {62, 50, 38, 58, 50, 38};
    // Written as straight eighths; Tick moves 1.5 and 3.5 late when the song swings.
    const double at[] = {0, 1, 1.5, 2, 3, 3.5};
    for (int i = 0; i < 6; ++i) a.Note(kDrums, bar + at[i], 0.4, kRide, ride[i]);
    a.Note(kDrums, bar + 1, 0.2, kPedalHat, 46);
    a.Note(kDrums, bar + 3, 0.2, kPedalHat, 46);
    if (std::fmod(bar, 8) == 0) a.Note(kDrums, bar, 0.3, kSoftKick, 40);
    if (a.random().Chance(0.25)) a.Note(kDrums, bar + 2.5, 0.2, kSnare, 28);
    // A light snare pickup into each new section.
    if (std::fmod(bar + 4, sectionBeats) == 0) {
      // With 32-beat sections this happens in the bars at 28, 60, 92 and so on, including the last
      // bar before the loop.
      a.Note(kDrums, bar + 3, 0.2, kSnare, 40);
      a.Note(kDrums, bar + 3.5, 0.2, kSnare, 52);
    }
  }
}

void BossaDrums(Arranger& a, double beats) {
  for (double bar = 0; bar < beats; bar += 4) {
    const bool even = std::fmod(bar, 8) == 0;
    // A two-bar figure: three strokes in the even bar, two in the odd one.
    for (double s : even ? std::vector<double>{0, 1.5, 3} : std::vector<double>{1, 2.5}) a.Note(kDrums, bar + s, 0.2, kSideStick, 56, 3);
    for (int e = 0; e < 8; ++e) {
      // The accents are complementary: the hat is stronger on the beat, the maracas between beats.
      a.Note(kDrums, bar + e * 0.5, 0.2, kClosedHat, e % 2 ? 26 : 38, 3);
      a.Note(kDrums, bar + e * 0.5, 0.2, kMaracas, e % 2 ? 36 : 24, 3);
    }
    for (double k : {0.0, 1.5, 2.0, 3.5}) a.Note(kDrums, bar + k, 0.2, kKick, k == 0 || k == 2 ? 46 : 34, 3);
  }
}

void BalladDrums(Arranger& a, double beats) {
  for (double bar = 0; bar < beats; bar += 4) {
    for (int b = 0; b < 4; ++b) a.Note(kDrums, bar + b, 0.4, kRide, b % 2 ? 28 : 36);
    a.Note(kDrums, bar + 1, 0.2, kPedalHat, 30);
    a.Note(kDrums, bar + 3, 0.2, kPedalHat, 30);
  }
}

// The first key after `from` in `direction` (+1 or -1) whose pitch class
// is among `intervals` above `root`.
int NextKey(int from, int direction, int root, const std::vector<int>& intervals) {
  // Twelve steps reach every pitch class, ending with the octave of the starting key, so `from`
  // comes back unchanged only if nothing matches, as with an empty list.
  for (int d = 1; d <= 12; ++d) {
    const int key = from + direction * d;
    // The second modulo handles keys below the root, where % gives a negative result: -3 becomes
    // 9.
    const int pc = ((key - root) % 12 + 12) % 12;
    for (int i : intervals)
      if (pc == i % 12) return key;
  }
  return from;
}

// A melody over one section of the chart: phrases of four bars, the last
// bar of each a long note and a breath. The same seed over the same chords
// gives the same tune, so repeated sections repeat their melody.
void Melody(Arranger& a, int ch, const std::vector<PlacedChord>& chart, double from, double bars, uint64_t seed,
            int lo, int hi, int velocity, double legato) {
  // Rhythm and pitch draw from this local generator, while Note uses the arranger's. A repeated
  // section therefore keeps its tune but gets fresh timing and velocity variation.
  Random r(seed);
  static const std::vector<std::vector<std::pair<double, double>>> moving = {
      {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1.5}},
      {{0.5, 0.5}, {1, 0.5}, {1.5, 1}, {2.5, 0.5}, {3, 1}},
      {{0, 1.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 1.5}},
      {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 2}},
      {{1, 0.5}, {1.5, 0.5}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
      {{0, 2}, {2.5, 0.5}, {3, 1}},
  };
  // All of these finish by beat 3, which leaves the last beat of the phrase silent.
  static const std::vector<std::vector<std::pair<double, double>>> ending = {
      {{0, 2.5}}, {{0, 1}, {1, 2}}, {{0, 0.5}, {0.5, 2.5}}};
  int prev = (lo + hi) / 2;
  int direction = 1;
  for (int bar = 0; bar < int(bars); ++bar) {
    const bool phraseEnd = bar % 4 == 3;
    const auto& set = phraseEnd ? ending : moving;
    const auto& rhythm = set[size_t(r.Below(int(set.size())))];
    for (size_t n = 0; n < rhythm.size(); ++n) {
      const double beat = from + bar * 4 + rhythm[n].first;
      const Chord& c = ChordAt(chart, beat).chord;
      // Onsets on beats 0 and 2, and notes of a beat or longer, take chord tones; short notes
      // elsewhere may pass through the scale.
      const bool strong = std::fmod(rhythm[n].first, 2.0) == 0 || rhythm[n].second >= 1;
      int key;
      if (strong || (phraseEnd && n + 1 == rhythm.size())) {
        // Looks for a chord tone near a point 1 to 3 semitones onward in the current direction.
        key = NearestKey(prev + direction * (1 + r.Below(3)), c.root, ChordTones(c.quality));
        // Mostly move on to the next chord tone rather than repeat one.
        if (key == prev && r.Chance(0.75)) key = NextKey(prev, direction, c.root, ChordTones(c.quality));
      } else {
        key = NearestKey(prev + direction * (1 + r.Below(2)), c.root, ScaleTones(c.quality));
        if (key == prev) key = NearestKey(prev + direction * 2, c.root, ScaleTones(c.quality));
      }
      // Turns the line round at the edge of its range: rising to 88 with hi at 86, it reverses and
      // searches near 84.
      if (key > hi || key < lo) {
        direction = -direction;
        key = NearestKey(std::clamp(key, lo, hi) + direction * 2, c.root, ChordTones(c.quality));
      }
      // Phrases rise in their first half and settle in their second.
      if (bar % 4 == 1 && n == 0) direction = -1;
      // Direction changes come after the key is chosen, so they steer the next note, not this one.
      if (bar % 4 == 0 && n == 0) direction = r.Chance(0.7) ? 1 : -1;
      if (r.Chance(0.15)) direction = -direction;
      a.Note(ch, beat, rhythm[n].second * legato, key, velocity + (rhythm[n].first == 0 ? 6 : 0));
      prev = key;
    }
  }
}

// Cuts a note short where the same key on the same channel sounds again, so
// that one note's release never silences the next.
void Tidy(Song& song) {
  // Sorting by channel, key and time puts repeats of a key side by side, so looking at the next
  // entry alone is enough.
  std::sort(song.notes.begin(), song.notes.end(), [](const SongNote& x, const SongNote& y) {
    if (x.channel != y.channel) return x.channel < y.channel;
    if (x.key != y.key) return x.key < y.key;
    return x.tick < y.tick;
  });
  std::vector<SongNote> kept;
  for (size_t i = 0; i < song.notes.size(); ++i) {
    SongNote n = song.notes[i];
    // Also guards the unsigned subtraction below from wrapping.
    if (n.tick >= song.lengthTicks) continue;
    n.length = std::min(n.length, song.lengthTicks - n.tick);
    if (i + 1 < song.notes.size()) {
      const SongNote& next = song.notes[i + 1];
      // A note at 480 lasting 480 ticks is cut to 240 if its key returns at 720. Two on the same
      // tick leave the first with length 0, and it is dropped.
      if (next.channel == n.channel && next.key == n.key && next.tick < n.tick + n.length) n.length = next.tick - n.tick;
    }
    if (n.length > 0) kept.push_back(n);
  }
  // Returns to playing order; being stable, it keeps simultaneous notes sorted by channel and key.
  std::stable_sort(kept.begin(), kept.end(), [](const SongNote& x, const SongNote& y) { return x.tick < y.tick; });
  song.notes = std::move(kept);
}

std::vector<Chord> Concat(std::initializer_list<std::vector<Chord>> sections) {
  std::vector<Chord> out;
  for (const auto& s : sections) out.insert(out.end(), s.begin(), s.end());
  return out;
}

// Pitch classes in semitones above C.
constexpr int C = 0, Db = 1, D = 2, Eb = 3, E = 4, F = 5, G = 7, Ab = 8, A = 9, Bb = 10;
using Q = Quality;

}  // namespace

Song LoungeSong() {
  Song song;
  song.title = "Side Pocket Lounge";
  song.bpm = 92;
  // Adds up to 32 beats, as each section must: the melody offsets and the drum pickups below count
  // on it.
  const std::vector<Chord> a1 = {{F, Q::Maj7, 4},  {D, Q::Min7, 4}, {G, Q::Min7, 4}, {C, Q::Dom7, 4},
                                 {A, Q::Min7, 2},  {D, Q::Dom7Flat9, 2}, {G, Q::Min7, 2}, {C, Q::Dom7, 2},
                                 {F, Q::Maj7, 4},  {G, Q::Min7, 2}, {C, Q::Dom7, 2}};
  std::vector<Chord> a2 = a1;
  // Swaps the last two chords, four beats in all, for a pair leading into the bridge's B flat, so
  // the length stays 32.
  a2.resize(a2.size() - 2);
  a2.push_back({C, Q::Min7, 2});
  a2.push_back({F, Q::Dom7, 2});
  const std::vector<Chord> b = {{Bb, Q::Maj7, 4}, {Bb, Q::Min7, 2}, {Eb, Q::Dom7, 2}, {A, Q::Min7, 4},
                                {D, Q::Dom7Flat9, 4}, {G, Q::Min7, 4}, {C, Q::Dom7, 4}, {A, Q::Min7, 2},
                                {D, Q::Dom7, 2}, {G, Q::Min7, 2}, {C, Q::Dom7Flat9, 2}};
  const auto chart = Place(Concat({a1, a2, b, a1}));
  const double beats = TotalBeats(chart);
  song.lengthTicks = uint32_t(beats * song.ticksPerQuarter);
  // The MIDI file is played as it is, so its balance sits at the top of
  // the controller range rather than leaving headroom for mastering.
  song.parts = {{0, 4, 108, 50, 50}, {1, 32, 127, 64, 30}, {2, 11, 118, 78, 60}, {kDrums, 0, 98, 64, 40}};
  Arranger arr(song, 0x10A6E, true);
  // Has to precede the generators, since Note applies it as notes are added: a velocity of 92
  // becomes 106 before variation.
  arr.SetVelocityScale(1.15);
  WalkingBass(arr, 1, chart);
  SwingComp(arr, 0, chart, 62);
  SwingDrums(arr, beats, 32);
  // A, A, B, A: the A tune three times, a new one over the bridge.
  Melody(arr, 2, chart, 0, 8, 0xA1, 65, 86, 82, 1.0);
  Melody(arr, 2, chart, 32, 8, 0xA1, 65, 86, 82, 1.0);
  // Beat 64 is where the bridge starts, after two sections of 32.
  Melody(arr, 2, chart, 64, 8, 0xB2, 65, 86, 80, 1.0);
  Melody(arr, 2, chart, 96, 8, 0xA1, 65, 86, 82, 1.0);
  Tidy(song);
  return song;
}

Song BossaSong() {
  Song song;
  song.title = "Green Baize Bossa";
  song.bpm = 100;
  const std::vector<Chord> a1 = {{C, Q::Maj7, 4}, {C, Q::Maj7, 4}, {D, Q::Dom7, 4}, {D, Q::Dom7, 4},
                                 {D, Q::Min7, 4}, {G, Q::Dom7, 4}, {E, Q::Min7, 2}, {A, Q::Dom7, 2},
                                 {D, Q::Min7, 2}, {G, Q::Dom7, 2}};
  std::vector<Chord> a2 = a1;
  // The four chords removed last eight beats, as do the three that replace them.
  a2.resize(a2.size() - 4);
  a2.push_back({C, Q::Maj7, 4});
  a2.push_back({G, Q::Min7, 2});
  a2.push_back({C, Q::Dom7, 2});
  const std::vector<Chord> b = {{F, Q::Maj7, 4}, {F, Q::Maj7, 4}, {F, Q::Min7, 4}, {Bb, Q::Dom7, 4},
                                {E, Q::Min7, 4}, {A, Q::Dom7Flat9, 4}, {D, Q::Min7, 4}, {G, Q::Dom7, 4}};
  const auto chart = Place(Concat({a1, a2, b, a1}));
  const double beats = TotalBeats(chart);
  song.lengthTicks = uint32_t(beats * song.ticksPerQuarter);
  song.parts = {{0, 24, 92, 44, 45}, {1, 32, 100, 64, 25}, {2, 73, 88, 84, 65}, {kDrums, 0, 74, 64, 35}};
  // No swing here: the off-beat eighths fall exactly halfway.
  Arranger arr(song, 0xB055A, false);
  BossaBass(arr, 1, chart);
  BossaComp(arr, 0, chart, 60);
  BossaDrums(arr, beats);
  Melody(arr, 2, chart, 0, 8, 0xC1, 72, 91, 78, 0.95);
  Melody(arr, 2, chart, 32, 8, 0xC1, 72, 91, 78, 0.95);
  Melody(arr, 2, chart, 64, 8, 0xD2, 72, 91, 76, 0.95);
  Melody(arr, 2, chart, 96, 8, 0xC1, 72, 91, 78, 0.95);
  Tidy(song);
  return song;
}

Song BalladSong() {
  Song song;
  song.title = "Last Frame Ballad";
  song.bpm = 66;
  const std::vector<Chord> a1 = {{Eb, Q::Maj7, 4}, {C, Q::Min7, 4},  {F, Q::Min7, 4},  {Bb, Q::Dom7, 4},
                                 {G, Q::Min7, 2},  {C, Q::Dom7, 2},  {F, Q::Min7, 2},  {Bb, Q::Dom7, 2},
                                 {Eb, Q::Maj7, 2}, {C, Q::Min7, 2},  {F, Q::Min7, 2},  {Bb, Q::Dom7, 2}};
  std::vector<Chord> a2 = a1;
  a2.resize(a2.size() - 4);
  a2.push_back({Eb, Q::Maj7, 4});
  a2.push_back({Bb, Q::Min7, 2});
  a2.push_back({Eb, Q::Dom7, 2});
  // The closing F minor and B flat chords lead back to the opening E flat when the piece loops.
  // With no final A section, it lasts 96 beats.
  const std::vector<Chord> b = {{Ab, Q::Maj7, 4}, {Ab, Q::Min7, 2}, {Db, Q::Dom7, 2}, {G, Q::Min7, 4},
                                {C, Q::Dom7Flat9, 4}, {F, Q::Min7, 4}, {Bb, Q::Dom7, 4}, {G, Q::Min7, 2},
                                {C, Q::Dom7, 2}, {F, Q::Min7, 2}, {Bb, Q::Dom7, 2}};
  const auto chart = Place(Concat({a1, a2, b}));
  const double beats = TotalBeats(chart);
  song.lengthTicks = uint32_t(beats * song.ticksPerQuarter);
  // The first value of each entry is the channel its generator gets below; channel 3 is the string
  // pad's.
  song.parts = {{0, 0, 84, 54, 60}, {1, 32, 96, 64, 35}, {2, 26, 100, 76, 60}, {3, 49, 52, 64, 80}, {kDrums, 0, 60, 64, 45}};
  Arranger arr(song, 0xBA11AD, true);
  TwoFeelBass(arr, 1, chart);
  BalladComp(arr, 0, chart, 60);
  Pad(arr, 3, chart);
  BalladDrums(arr, beats);
  Melody(arr, 2, chart, 0, 8, 0xE1, 62, 81, 84, 0.98);
  Melody(arr, 2, chart, 32, 8, 0xE1, 62, 81, 84, 0.98);
  Melody(arr, 2, chart, 64, 8, 0xF2, 62, 81, 82, 0.98);
  Tidy(song);
  return song;
}
