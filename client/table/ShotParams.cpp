#include "client/table/ShotParams.h"

#include <algorithm>
#include <cmath>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

ShotParams ReadShotParams(ByteReader& in) {
  ShotParams s;
  s.aimX = in.I32();
  s.aimY = in.I32();
  s.sideOffset = in.I32();
  s.heightOffset = in.I32();
  s.power = in.I32();
  s.elevation = in.I32();
  return s;
}

void WriteShotParams(ByteWriter& out, const ShotParams& shot) {
  out.I32(shot.aimX);
  out.I32(shot.aimY);
  out.I32(shot.sideOffset);
  out.I32(shot.heightOffset);
  out.I32(shot.power);
  out.I32(shot.elevation);
}

ShotParams SanitizeShot(const ShotParams& shot) {
  ShotParams s = shot;
  s.power = std::clamp(s.power, 5, 100);
  s.elevation = std::clamp(s.elevation, 0, 72);

  // The panel keeps its marker at (214 - side, 42 - height). Inside the rim
  // (distance below 25) it takes a point unchanged; a point further out is
  // moved vertically onto the radius-24 circle, x first clamped to the ball.
  // Every point the panel can hold lies strictly within distance 25, so those
  // shots pass untouched, and every hit point handed to Strike lies on the ball.
  const int64_t side = s.sideOffset;
  const int64_t height = s.heightOffset;
  const bool nearCentre = side > -25 && side < 25 && height > -25 && height < 25;
  if (nearCentre && side * side + height * height < 625) return s;
  const int x = int(std::clamp<int64_t>(214 - side, 190, 238));
  const double r = std::sqrt(double(576 - (214 - x) * (214 - x)));
  const int64_t y = 42 - height;
  const int newY = y > 41 ? int(std::trunc(42 + r)) : int(std::trunc(42 - r));
  s.sideOffset = 214 - x;
  s.heightOffset = 42 - newY;
  return s;
}
