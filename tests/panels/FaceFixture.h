#pragma once
// A custom face picture as a lobby stores one: a round 100 x 100 RGBA PNG
// (or TGA) with soft edges, a face in warm colours.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageFixtures.h"

// The face's straight (not premultiplied) RGBA pixels.
inline std::vector<uint8_t> RoundFaceRgba() {
  std::vector<uint8_t> rgba(100 * 100 * 4);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      uint8_t* p = &rgba[size_t(y * 100 + x) * 4];
      const double d = std::hypot(x - 49.5, y - 49.5);
      const bool eye = std::hypot(x - 35, y - 40) < 7 || std::hypot(x - 64, y - 40) < 7;
      const bool mouth = y > 62 && y < 70 && std::abs(x - 50) < 20 && std::hypot(x - 50, y - 40) > 24;
      p[0] = eye || mouth ? 40 : uint8_t(240 - y);
      p[1] = eye || mouth ? 30 : uint8_t(180 - y / 2);
      p[2] = eye || mouth ? 30 : uint8_t(60 + x / 2);
      p[3] = d < 46 ? 255 : d < 50 ? uint8_t(255 * (50 - d) / 4) : 0;
    }
  return rgba;
}

inline bool WriteRoundFace(const std::string& path) { return WriteBytes(path, EncodePng(RoundFaceRgba(), 100, 100, 6)); }

// The same face as a lobby's TGA: uncompressed 32-bit true colour with eight
// alpha bits, bottom row first, the colour composited over black (the
// format's matte when the first pixel is transparent black).
inline bool WriteRoundFaceTga(const std::string& path) {
  const std::vector<uint8_t> rgba = RoundFaceRgba();
  Bytes file(18, 0);
  file[2] = 2;     // true colour, uncompressed
  file[12] = 100;  // width
  file[14] = 100;  // height
  file[16] = 32;   // bits per pixel
  file[17] = 8;    // alpha bits; bottom-left origin
  for (int y = 99; y >= 0; --y)
    for (int x = 0; x < 100; ++x) {
      const uint8_t* p = &rgba[size_t(y * 100 + x) * 4];
      auto over = [&](int c) { return uint8_t((c * p[3] + 127) / 255); };
      file.insert(file.end(), {over(p[2]), over(p[1]), over(p[0]), p[3]});
    }
  return WriteBytes(path, file);
}
