#pragma once
// The outline the cushions give the cloth, in table pixels: the straight
// stretches of the four cushion noses and the angled jaws that lead into the
// six pockets. The bounce code in TableCushions.cpp reads its jaw lines from
// here, and drawings of the table take their lines from here, so that a ball
// turns where a cushion is drawn; a test rolls balls at these lines to keep
// the two in step.
#include "client/table/TableGeometry.h"

namespace table {

// Which cushion nose a line belongs to or leaves from.
enum class Nose { Left, Right, Top, Bottom };

// A straight stretch of a cushion nose, from..to along it (y for the left and
// right cushions, x for the top and bottom ones).
struct CushionStretch {
  Nose nose;
  int from;
  int to;
};

constexpr CushionStretch kCushionStretches[6] = {
    {Nose::Left, 30, 358},   {Nose::Right, 30, 358},  {Nose::Top, 22, 348},
    {Nose::Top, 400, 718},   {Nose::Bottom, 24, 348}, {Nose::Bottom, 398, 720},
};

// A jaw: the line y = slope * x + intercept, starting where it leaves its
// cushion nose and running into its pocket. The jaws are not mirror images of
// one another.
struct JawLine {
  int pocket;
  Nose nose;
  double slope;
  double intercept;
};

constexpr JawLine kJawLines[12] = {
    {0, Nose::Left, 1.5, 30},     {0, Nose::Top, 1.0, -22},
    {1, Nose::Top, -1.0, 350},    {1, Nose::Top, 1.0, -390},
    {2, Nose::Top, -0.5, 359},    {2, Nose::Right, -1.0, 770},
    {3, Nose::Left, -1.5, 358},   {3, Nose::Bottom, -1.0, 406},
    {4, Nose::Bottom, 1.0, 36},   {4, Nose::Bottom, -1.0, 780},
    {5, Nose::Bottom, 1.0, -340}, {5, Nose::Right, 1.5, -760},
};

// Where each jaw sits in kJawLines: by pocket, and for the middle pockets by
// the side of the mouth it closes.
enum JawIndex : int {
  kJawPocket0Left, kJawPocket0Top,
  kJawPocket1Left, kJawPocket1Right,
  kJawPocket2Top, kJawPocket2Right,
  kJawPocket3Left, kJawPocket3Bottom,
  kJawPocket4Left, kJawPocket4Right,
  kJawPocket5Bottom, kJawPocket5Right,
};

// The point where a jaw leaves its cushion nose.
struct OutlinePoint {
  double x;
  double y;
};
constexpr OutlinePoint JawStart(const JawLine& jaw) {
  switch (jaw.nose) {
    case Nose::Left:
      return {0, jaw.intercept};
    case Nose::Right:
      return {double(kTableWidth), jaw.slope * kTableWidth + jaw.intercept};
    case Nose::Top:
      return {-jaw.intercept / jaw.slope, 0};
    case Nose::Bottom:
      return {(kTableHeight - jaw.intercept) / jaw.slope, double(kTableHeight)};
  }
  return {0, 0};
}

}  // namespace table
