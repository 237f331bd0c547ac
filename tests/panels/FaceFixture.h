#pragma once
// A custom face picture as a lobby stores one: a round 100 x 100 RGBA PNG
// with soft edges, a face in warm colours.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ImageFixtures.h"

inline bool WriteRoundFace(const std::string& path) {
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
  return WriteBytes(path, EncodePng(rgba, 100, 100, 6));
}
