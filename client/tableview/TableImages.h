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
  // The balls with their value on them (1..7; the cue ball has none and
  // keeps its plain picture), the aiming guide's ghost ball, and every ball
  // picture dimmed, for the balls that are not on.
  std::array<XAlphaBitmap, 8> labelled;
  XAlphaBitmap ghost;
  std::array<XAlphaBitmap, 8> dimmed, dimmedLabelled;

  // Loads every picture below programDir (GBK, no trailing separator).
  void Load(const std::string& programDir);
  // The picture of ball picture index 0..7 as the aids ask for it; null
  // when it is missing.
  IAlphaSurface* Ball(int picture, bool withValue, bool dim);
};

// A premultiplied picture made dimmer: its colour darkened and the cloth
// showing through. False when from is missing or the copy cannot be made.
bool MakeDimmed(XAlphaBitmap& from, XAlphaBitmap& to);

// A PNG file as a 32-bit picture (the cue styles, which are rotated before
// drawing); invalid when the file is missing or damaged.
RgbaImage LoadRgbaPng(const std::string& pathGbk);
