#pragma once
// The pictures the table view draws: the eight ball pictures (cue ball, the
// six colours, one for every red), the halo under each ball and the three
// frames of the target marker. Missing or damaged files leave empty
// pictures, which draw nothing.
#include <array>
#include <string>

#include "client/tableview/RgbaImage.h"
#include "client/widgets/XAlphaBitmap.h"

struct TableImages {
  std::array<XAlphaBitmap, 8> balls;
  XAlphaBitmap halo;
  std::array<XAlphaBitmap, 3> marker;

  // Loads every picture below programDir (GBK, no trailing separator).
  void Load(const std::string& programDir);
};

// A PNG file as a 32-bit picture (the cue styles, which are rotated before
// drawing); invalid when the file is missing or damaged.
RgbaImage LoadRgbaPng(const std::string& pathGbk);
