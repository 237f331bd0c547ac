/*
 * Hashes the name's bytes to a face number, so equal names give equal faces.
 */
#include "client/net/DefaultFace.h"

#include <cstdint>

int DefaultFace(std::string_view nameGbk) {
  uint32_t h = 2166136261u;  // FNV-1a: stable across builds and machines
  for (unsigned char c : nameGbk) h = (h ^ c) * 16777619u;
  return int(h % 1000);
}

int DefaultFaceAtSeat(std::string_view nameGbk, int seat, std::string_view seat0NameGbk) {
  const int face = DefaultFace(nameGbk);
  if (seat != 1 || seat0NameGbk.empty() || DefaultFace(seat0NameGbk) != face) return face;
  // The modulo keeps the neighbour in range: 999 moves to 0.
  return (face + 1) % 1000;
}
