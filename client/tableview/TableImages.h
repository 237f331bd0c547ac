#pragma once
// The pictures the table view draws: the eight ball pictures (cue ball, the
// six colours, one for every red), the halo under each ball and the three
// frames of the target marker. Missing files leave null entries; the view
// then draws nothing for them.
#include <array>
#include <string>

#include "interfaces/IAlphaSurface.h"

struct TableImages {
  std::array<IAlphaSurface*, 8> balls{};
  IAlphaSurface* halo = nullptr;
  std::array<IAlphaSurface*, 3> marker{};

  TableImages() = default;
  ~TableImages() { Release(); }
  TableImages(const TableImages&) = delete;
  TableImages& operator=(const TableImages&) = delete;

  // Loads every picture below programDir (GBK, no trailing separator).
  void Load(const std::string& programDir);
  void Release();
};

// A 32-bit TGA file as an alpha surface, or null when it is missing or damaged.
IAlphaSurface* LoadTgaPicture(const std::string& pathGbk);
