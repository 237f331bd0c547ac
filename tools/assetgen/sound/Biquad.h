#pragma once
// Second-order IIR filter sections (the usual audio cookbook forms), run in
// transposed direct form II. Used to colour noise and shape the effects.
#include <cmath>

struct Biquad {
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double z1 = 0, z2 = 0;

  double Run(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
  }

  static Biquad LowPass(double hz, double q, double rate) { return Make(0, hz, q, rate); }
  static Biquad HighPass(double hz, double q, double rate) { return Make(1, hz, q, rate); }
  // Band pass with 0 dB gain at the centre.
  static Biquad BandPass(double hz, double q, double rate) { return Make(2, hz, q, rate); }

 private:
  static Biquad Make(int kind, double hz, double q, double rate) {
    const double w = 2.0 * M_PI * hz / rate;
    const double c = std::cos(w);
    const double alpha = std::sin(w) / (2.0 * q);
    double b0, b1, b2;
    if (kind == 0) {
      b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
    } else if (kind == 1) {
      b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
    } else {
      b0 = alpha, b1 = 0, b2 = -alpha;
    }
    const double a0 = 1 + alpha;
    Biquad f;
    f.b0 = b0 / a0, f.b1 = b1 / a0, f.b2 = b2 / a0;
    f.a1 = -2 * c / a0, f.a2 = (1 - alpha) / a0;
    return f;
  }
};
