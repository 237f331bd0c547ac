// Every ball must stand out on every cloth: the colour a ball shows (the
// mean of its drawn picture, shading and gloss included) and the cloth's
// colour lie at least kMinimum apart in CIEDE2000.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

namespace {

// The bound is inclusive: a pair exactly 15 apart passes.
constexpr double kMinimum = 15;
constexpr double kPi = 3.14159265358979323846;

struct Lab {
  double l, a, b;
};

// Undoes the sRGB transfer curve, so c must be a channel from 0 to 1; the matrix in ToLab holds
// only for linear light.
double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Dividing x and z by the D65 white point makes white come out at about l 100, a 0, b 0.
Lab ToLab(Colour c) {
  const double r = Linear(c.r), g = Linear(c.g), b = Linear(c.b);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  // Near black a straight line replaces the cube root. The two meet at t = 216/24389, where both
  // give 6/29, so there is no jump, and t = 0 gives 16/116, which makes l 0.
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Radians(double degrees) { return degrees * kPi / 180; }

// CIEDE2000 colour difference (Sharma, Wu and Dalal's formulation).
double DeltaE2000(Lab p, Lab q) {
  const double c1 = std::hypot(p.a, p.b), c2 = std::hypot(q.a, q.b), cm = (c1 + c2) / 2;
  // g runs from 0.5 for greys down to nearly 0 for strong colours, so only weak colours have their
  // a axis stretched.
  const double g = 0.5 * (1 - std::sqrt(std::pow(cm, 7) / (std::pow(cm, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
  const double c1p = std::hypot(a1, p.b), c2p = std::hypot(a2, q.b);
  auto hue = [](double b, double a) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) * 180 / kPi;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(p.b, a1), h2 = hue(q.b, a2);
  double dh = 0;
  // A grey has no hue, so its hue difference stays 0 and, further down, hm is simply the other
  // colour's hue.
  if (c1p * c2p != 0) {
    dh = h2 - h1;
    // Takes the short way round the hue circle: from 350 to 10 the raw difference of -340 becomes
    // 20.
    if (dh > 180) dh -= 360;
    else if (dh < -180) dh += 360;
  }
  const double dL = q.l - p.l, dC = c2p - c1p, dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));
  const double lm = (p.l + q.l) / 2, cmp = (c1p + c2p) / 2;
  double hm = h1 + h2;
  // The mean hue must wrap as well: 350 and 10 average to 0, not 180.
  if (c1p * c2p != 0) hm = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
  const double t = 1 - 0.17 * std::cos(Radians(hm - 30)) + 0.24 * std::cos(Radians(2 * hm)) +
                   0.32 * std::cos(Radians(3 * hm + 6)) - 0.20 * std::cos(Radians(4 * hm - 63));
  // Peaks at 30 for a mean hue of 275 and fades quickly to either side, so the cross term rt
  // matters mainly between strong blues.
  const double dTheta = 30 * std::exp(-std::pow((hm - 275) / 25, 2));
  const double rc = 2 * std::sqrt(std::pow(cmp, 7) / (std::pow(cmp, 7) + std::pow(25.0, 7)));
  const double sl = 1 + 0.015 * std::pow(lm - 50, 2) / std::sqrt(20 + std::pow(lm - 50, 2));
  const double sc = 1 + 0.045 * cmp, sh = 1 + 0.015 * cmp * t;
  const double rt = -std::sin(Radians(2 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

// The mean colour of the ball's opaque pixels as the pack draws it.
Colour ShownColour(int ball) {
  const AssetFile file{"image\\ball\\" + std::to_string(ball) + ".tga", AssetKind::Tga, 20, 20, 1, ball};
  const Painted painted = PaintBall(file);
  double r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = 0; y < painted.picture.height(); ++y)
    for (int x = 0; x < painted.picture.width(); ++x) {
      const Rgba c = painted.picture.At(x, y);
      // Leaves out the clear surround and the soft rim, which would pull the mean away from the
      // ball's own colour.
      if (c.a < 200) continue;
      r += c.r;
      g += c.g;
      b += c.b;
      ++n;
    }
  // Adding 0.5 rounds to the nearest step, 10.6 to 11; with no pixel counted, the default colour
  // avoids a division by zero.
  return n ? Rgb(int(r / n + 0.5), int(g / n + 0.5), int(b / n + 0.5)) : Colour{};
}

}  // namespace

TEST(ClothContrast, EveryBallStandsOutOnEveryCloth) {
  // The order must follow the ball numbers given to PaintBall, or failures name the wrong ball.
  const char* const balls[8] = {"cue", "black", "pink", "blue", "brown", "green", "yellow", "red"};
  Lab shown[8];
  for (int ball = 0; ball < 8; ++ball) shown[ball] = ToLab(ShownColour(ball));
  for (int cloth = 0; cloth < 12; ++cloth) {
    const Lab c = ToLab(ClothColour(cloth));
    std::string figures;
    double least = 1e9;
    for (int ball = 0; ball < 8; ++ball) {
      const double d = DeltaE2000(shown[ball], c);
      char one[32];
      std::snprintf(one, sizeof one, " %s %.1f", balls[ball], d);
      figures += one;
      if (d < least) least = d;
      // EXPECT rather than ASSERT, so one failure still lets the full table of figures print.
      EXPECT_GE(d, kMinimum) << WallpaperName(cloth) << ": the " << balls[ball] << " ball";
    }
    std::printf("%s: least %.1f;%s\n", WallpaperName(cloth), least, figures.c_str());
  }
}

// The difference itself, on the published reference pairs.
TEST(ClothContrast, DeltaE2000MatchesReferencePairs) {
  // The first pair exercises the blue rotation term, the second the hue wrap.
  const struct {
    Lab p, q;
    double expected;
  } pairs[] = {
      {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
      {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
      {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
      {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  for (const auto& c : pairs) EXPECT_NEAR(DeltaE2000(c.p, c.q), c.expected, 1e-3);
}
