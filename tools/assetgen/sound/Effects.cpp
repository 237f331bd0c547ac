#include "Effects.h"

#include <algorithm>
#include <cmath>

#include "Voices.h"

namespace {

// Cuts or pads to the exact length, then removes DC, fades the ends and
// sets the peak.
Signal Finish(Signal s, double seconds, double peakDb, double fadeOut) {
  s.resize(SampleCount(seconds), 0.0f);
  RemoveDc(s);
  Fade(s, 0.0005, fadeOut);
  NormalizePeak(s, peakDb);
  return s;
}

// A contact pulse rung through a set of modes (the struck body) plus some
// band-limited noise (the contact itself and the air around it).
Signal Impact(const std::vector<Mode>& modes, double pulseWidth, double seconds) {
  Signal out = StruckModes(modes, seconds);
  Signal pulse = ContactPulse(pulseWidth, seconds);
  // The pulse alone is a low thump; a high pass keeps only its edge, the
  // part of the contact that is heard as a click.
  Filter(pulse, Biquad::HighPass(1200.0, 0.7, kSampleRate));
  MixInto(out, pulse, 0, 0.8);
  return out;
}

}  // namespace

Signal BallClick() {
  Random random(0xBA11C11C);
  const double len = 0.1;
  // Solid resin balls: a very short contact (a fraction of a millisecond)
  // and a few high, fast-dying resonances.
  Signal s = Impact({{2250, 0.35, 0.010}, {3180, 0.8, 0.0065}, {4730, 0.55, 0.0045}, {6350, 0.35, 0.003},
                     {8900, 0.18, 0.002}},
                    0.00025, len);
  // A faint reflection off the slate and the room, so the click has a place.
  Signal room = NoiseBurst(random, len, 0.002, 0.018, Biquad::BandPass(2600, 0.8, kSampleRate));
  MixInto(s, room, SampleCount(0.0015), 0.08);
  return Finish(s, len, kEffectPeakDb, 0.01);
}

Signal CushionThud() {
  Random random(0xC0541011);
  const double len = 0.15;
  // The rubber spreads the contact over a few milliseconds: little above
  // a kilohertz, a low body from the wooden rail.
  Signal s = StruckModes({{105, 1.0, 0.035, 0.92}, {172, 0.6, 0.026, 0.95}, {315, 0.3, 0.014}, {540, 0.12, 0.008}},
                         len, 0.003);
  Signal push = ContactPulse(0.004, len);
  MixInto(s, push, 0, 0.9);
  Signal cloth = NoiseBurst(random, len, 0.001, 0.006, Biquad::LowPass(1500, 0.7, kSampleRate));
  MixInto(s, cloth, 0, 0.18);
  Filter(s, Biquad::LowPass(2500, 0.7, kSampleRate));
  return Finish(s, len, kEffectPeakDb, 0.02);
}

Signal PocketDrop() {
  Random random(0x90C4E7);
  const double len = 0.4;
  // The drop: the ball hits the leather of the pocket.
  Signal s = StruckModes({{240, 1.0, 0.04, 0.94}, {470, 0.5, 0.02}, {880, 0.25, 0.01}}, len, 0.002);
  MixInto(s, NoiseBurst(random, len, 0.001, 0.008, Biquad::LowPass(1800, 0.7, kSampleRate)), 0, 0.35);
  // Then it settles in the net: bounces coming quicker and weaker.
  double t = 0.075;
  double gap = 0.05;
  double level = 0.45;
  while (t < len - 0.03 && level > 0.02) {
    const double hz = 280 + random.Unit() * 220;
    Signal knock = StruckModes({{hz, 1.0, 0.012}, {hz * 2.3, 0.4, 0.006}}, 0.06, 0.001);
    MixInto(knock, NoiseBurst(random, 0.06, 0.0008, 0.004,
                              Biquad::BandPass(700 + random.Unit() * 900, 1.2, kSampleRate)),
            0, 0.6);
    MixInto(s, knock, SampleCount(t), level);
    t += gap;
    gap *= 0.78;
    level *= 0.72;
  }
  Filter(s, Biquad::LowPass(3000, 0.7, kSampleRate));
  return Finish(s, len, kEffectPeakDb, 0.03);
}

Signal CueStrike() {
  Random random(0xC0E57121);
  const double len = 0.15;
  // Leather tip on resin: a slightly softer contact than ball on ball, and
  // the hollow mid-range knock of the wooden shaft.
  Signal s = Impact({{960, 1.0, 0.022}, {1890, 0.45, 0.012}, {2760, 0.4, 0.006}, {240, 0.3, 0.03}, {4100, 0.15, 0.003}},
                    0.0008, len);
  MixInto(s, NoiseBurst(random, len, 0.0005, 0.004, Biquad::BandPass(1800, 0.9, kSampleRate)), 0, 0.2);
  return Finish(s, len, kEffectPeakDb, 0.015);
}

Signal ButtonTick() {
  const double len = 0.05;
  Signal s = StruckModes({{1850, 1.0, 0.006}, {3700, 0.25, 0.003}}, len, 0.0008);
  Filter(s, Biquad::LowPass(5000, 0.7, kSampleRate));
  return Finish(s, len, kTickPeakDb, 0.01);
}

namespace {

Signal Notes(const MalletTone& tone, const std::vector<std::pair<double, int>>& notes, double len, double velocity) {
  Signal s(SampleCount(len), 0.0f);
  for (const auto& [at, key] : notes) MixInto(s, Mallet(tone, NoteHz(key), len - at, velocity), SampleCount(at));
  return s;
}

}  // namespace

Signal EnterChime() {
  // G5, C6, E6 rising: an arrival.
  Signal s = Notes(Vibraphone(0.35), {{0.0, 79}, {0.08, 84}, {0.16, 88}}, 0.5, 1.0);
  return Finish(s, 0.5, kEffectPeakDb, 0.08);
}

Signal ExitChime() {
  // E6, C6, G5 falling, a little darker: a departure.
  Signal s = Notes(Vibraphone(0.3), {{0.0, 88}, {0.09, 84}, {0.18, 79}}, 0.5, 1.0);
  Filter(s, Biquad::LowPass(4000, 0.7, kSampleRate));
  return Finish(s, 0.5, kEffectPeakDb, 0.08);
}

Signal ReadyNotes() {
  // G5 then D6: a bright, confirming fifth.
  Signal s = Notes(Marimba(), {{0.0, 79}, {0.11, 86}}, 0.4, 1.0);
  return Finish(s, 0.4, kEffectPeakDb, 0.05);
}

namespace {

// A buzzing tone: two slightly clashing sawtooths, low-passed, pulsing at
// 30 Hz like an electric buzzer.
Signal Buzz(double seconds) {
  Signal s(SampleCount(seconds), 0.0f);
  for (double hz : {185.0, 196.0}) {
    Signal saw = Brass(hz, seconds, 0.5, 10.0, 0.01);
    saw.resize(s.size());
    MixInto(s, saw, 0);
  }
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = double(i) / kSampleRate;
    s[i] = float(s[i] * (0.75 + 0.25 * std::sin(2 * M_PI * 30 * t)));
  }
  Filter(s, Biquad::BandPass(900, 0.6, kSampleRate));
  Fade(s, 0.005, 0.02);
  return s;
}

// A soft square-ish beep (odd harmonics) with smooth edges.
Signal Beep(double hz, double seconds) {
  Signal s(SampleCount(seconds), 0.0f);
  for (size_t i = 0; i < s.size(); ++i) {
    const double p = 2 * M_PI * hz * double(i) / kSampleRate;
    s[i] = float(std::sin(p) + std::sin(3 * p) / 5 + std::sin(5 * p) / 12);
  }
  Fade(s, 0.004, 0.01);
  return s;
}

}  // namespace

Signal WarnBuzz() {
  Signal s(SampleCount(0.6), 0.0f);
  MixInto(s, Buzz(0.22), 0);
  MixInto(s, Buzz(0.22), SampleCount(0.3));
  return Finish(s, 0.6, kSteadyPeakDb, 0.02);
}

Signal ClockTick() {
  Random random(0xC10C7);
  const double len = 0.3;
  // The escapement: a sharp click and a smaller one right after it, both
  // ringing the small wooden case.
  std::vector<Mode> body = {{1250, 0.6, 0.015}, {2350, 0.4, 0.008}, {3900, 0.35, 0.004}, {620, 0.25, 0.025}};
  Signal s = Impact(body, 0.0002, len);
  Signal second = Impact(body, 0.0002, len);
  MixInto(s, second, SampleCount(0.014), 0.35);
  MixInto(s, NoiseBurst(random, 0.05, 0.0003, 0.002, Biquad::BandPass(3500, 1.0, kSampleRate)), 0, 0.3);
  // MP3 coding adds a little overshoot; a lower peak keeps it off full scale.
  return Finish(s, len, -4.0, 0.02);
}

Signal HurryBeeps() {
  Signal s(SampleCount(0.8), 0.0f);
  for (int i = 0; i < 4; ++i) MixInto(s, Beep(i % 2 ? 990 : 1320, 0.13), SampleCount(i * 0.19));
  // Steady beeps sound far louder than a click of the same peak.
  return Finish(s, 0.8, kSteadyPeakDb, 0.02);
}

Signal HurryBell() {
  const double len = 0.8;
  Signal s(SampleCount(len), 0.0f);
  // A hammer strikes the bell 18 times a second, then the bell rings out.
  const MalletTone bell = HandBell(0.25);
  for (double t = 0; t < 0.6; t += 1.0 / 18) {
    Signal strike = Mallet(bell, 1420, len - t, 0.5);
    MixInto(s, strike, SampleCount(t));
  }
  return Finish(s, len, kEffectPeakDb, 0.1);
}

namespace {

struct Note {
  double at;
  double length;
  int key;
  double velocity;
};

Signal BrassLine(const std::vector<Note>& notes, double len, double brightness) {
  Signal s(SampleCount(len), 0.0f);
  for (const Note& n : notes) MixInto(s, Brass(NoteHz(n.key), n.length, n.velocity, brightness, std::clamp(n.length * 0.25, 0.08, 0.3)), SampleCount(n.at));
  s.resize(SampleCount(len));
  return s;
}

Signal BellLine(const MalletTone& tone, const std::vector<Note>& notes, double len) {
  Signal s(SampleCount(len), 0.0f);
  for (const Note& n : notes) MixInto(s, Mallet(tone, NoteHz(n.key), len - n.at, n.velocity), SampleCount(n.at));
  return s;
}

}  // namespace

Signal ComboFanfare() {
  const double len = 1.0;
  // C5 E5 G5 quick, then a held C major chord topped by C6.
  Signal s = BrassLine({{0.0, 0.07, 72, 0.8}, {0.08, 0.07, 76, 0.8}, {0.16, 0.07, 79, 0.85}, {0.24, 0.55, 84, 1.0},
                        {0.24, 0.55, 76, 0.6}, {0.24, 0.55, 79, 0.6}, {0.24, 0.55, 72, 0.5}},
                       len, 5.0);
  MixInto(s, BellLine(Vibraphone(0.4), {{0.24, 0, 84, 0.25}, {0.32, 0, 91, 0.2}}, len), 0);
  return Finish(s, len, kEffectPeakDb, 0.12);
}

Signal Combo3Fanfare() {
  Random random(0xC0B03);
  const double len = 1.5;
  // G4 C5 E5 G5 running up to a wide C major chord with an added ninth,
  // a low drum and a sparkle of bells above.
  Signal s = BrassLine({{0.0, 0.07, 67, 0.8}, {0.08, 0.07, 72, 0.8}, {0.16, 0.07, 76, 0.85}, {0.24, 0.07, 79, 0.9},
                        {0.32, 0.95, 84, 1.0}, {0.32, 0.95, 79, 0.6}, {0.32, 0.95, 76, 0.6}, {0.32, 0.95, 74, 0.4},
                        {0.32, 0.95, 72, 0.5}, {0.32, 0.95, 60, 0.5}},
                       len, 6.0);
  Signal drum = StruckModes({{65, 1.0, 0.25, 0.85}, {98, 0.5, 0.15}, {150, 0.25, 0.08}}, len - 0.32, 0.004);
  MixInto(drum, NoiseBurst(random, 0.1, 0.001, 0.01, Biquad::LowPass(900, 0.7, kSampleRate)), 0, 0.3);
  MixInto(s, drum, SampleCount(0.32), 0.9);
  std::vector<Note> sparkle;
  const int keys[] = {84, 88, 91, 96, 91, 88};
  for (int i = 0; i < 6; ++i) sparkle.push_back({0.34 + i * 0.07, 0, keys[i], 0.18});
  MixInto(s, BellLine(Vibraphone(0.5), sparkle, len), 0);
  return Finish(s, len, kEffectPeakDb, 0.2);
}

Signal WinJingle() {
  Random random(0x3171);
  const double len = 3.0;
  // "Ta-ta-ta-taa": G4 C5 E5 in triplets, G5, then E5 and a long C6 over a
  // full C major chord.
  Signal s = BrassLine({{0.0, 0.11, 67, 0.8}, {0.13, 0.11, 72, 0.8}, {0.26, 0.11, 76, 0.85}, {0.39, 0.3, 79, 0.95},
                        {0.75, 0.12, 76, 0.8}, {0.9, 1.2, 84, 1.0}, {0.9, 1.2, 79, 0.55}, {0.9, 1.2, 76, 0.55},
                        {0.9, 1.2, 72, 0.5}, {0.9, 1.2, 48, 0.6}},
                       len, 5.5);
  Signal drum = StruckModes({{65, 1.0, 0.35, 0.85}, {98, 0.5, 0.2}}, len - 0.9, 0.004);
  MixInto(drum, NoiseBurst(random, 0.12, 0.001, 0.012, Biquad::LowPass(1200, 0.7, kSampleRate)), 0, 0.3);
  MixInto(s, drum, SampleCount(0.9), 0.8);
  MixInto(s, BellLine(Vibraphone(0.8), {{0.9, 0, 84, 0.22}, {1.0, 0, 88, 0.18}, {1.1, 0, 91, 0.16}, {1.2, 0, 96, 0.2}},
                      len),
          0);
  return Finish(s, len, kEffectPeakDb, 0.4);
}

Signal LossJingle() {
  const double len = 3.0;
  // A soft, falling phrase on a mellow horn: C5 Bb4 Ab4, then G4 held over
  // a C minor chord on the vibraphone.
  Signal s = BrassLine({{0.0, 0.3, 72, 0.7}, {0.36, 0.3, 70, 0.65}, {0.72, 0.3, 68, 0.6}, {1.08, 1.3, 67, 0.6}}, len, 2.5);
  MixInto(s, BellLine(Vibraphone(1.2), {{1.08, 0, 60, 0.5}, {1.08, 0, 63, 0.45}, {1.08, 0, 67, 0.4}, {1.08, 0, 48, 0.5}},
                      len),
          0, 0.8);
  Filter(s, Biquad::LowPass(3500, 0.7, kSampleRate));
  return Finish(s, len, kEffectPeakDb, 0.5);
}
