#pragma once
// The outline the cushions give the cloth, in table pixels: the straight
// stretches of the four cushion noses and the angled jaws that lead into the
// six pockets. The bounce code in TableCushions.cpp reads its jaw lines from
// here, and drawings of the table take their lines from here, so that a ball
// turns where a cushion is drawn; a test rolls balls at these lines to keep
// the two in step.
#include <cmath>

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

// The mouth of the top middle pocket: while a ball's centre is between these
// x (inclusive) the bounce code checks neither jaw, so the centre may run
// straight up into the pocket there and the ball's edge reaches one radius
// further out on each side. The jaws of that pocket are therefore drawn
// upright at those two lines, not along their sloped bounce lines.
constexpr int kTopMiddleMouthFrom = 358;
constexpr int kTopMiddleMouthTo = 385;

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

// Where a jaw is drawn: from DrawnJawStart in DrawnJawDirection (a unit
// vector, away from the cloth into the pocket). The jaw's own line, except for
// the top middle pocket's upright jaws.
inline OutlinePoint DrawnJawStart(const JawLine& jaw) {
  if (jaw.pocket == 1) {
    const bool left = jaw.slope < 0;
    return {double(left ? kTopMiddleMouthFrom - kBallRadius : kTopMiddleMouthTo + kBallRadius), 0};
  }
  return JawStart(jaw);
}

inline OutlinePoint DrawnJawDirection(const JawLine& jaw) {
  if (jaw.pocket == 1) return {0, -1};
  const double len = std::sqrt(1 + jaw.slope * jaw.slope);
  OutlinePoint d{1 / len, jaw.slope / len};
  bool flip = false;
  switch (jaw.nose) {
    case Nose::Left: flip = d.x > 0; break;
    case Nose::Right: flip = d.x < 0; break;
    case Nose::Top: flip = d.y > 0; break;
    case Nose::Bottom: flip = d.y < 0; break;
  }
  return flip ? OutlinePoint{-d.x, -d.y} : d;
}

}  // namespace table
