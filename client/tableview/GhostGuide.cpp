/*
 * Converts the result of an aim probe into window points, and keeps that shape on screen with as
 * few probes and repaints as possible. Update compares its inputs with a stored key, probes when
 * they differ, builds a shape with ShapeOfProbe and marks the old and new areas dirty if the shape
 * changed. Paint only reads the stored shape. Hide clears the shape but keeps the probe and its
 * key for the next Update.
 */
#include "client/tableview/GhostGuide.h"

#include <algorithm>
#include <cmath>

#include "client/table/Rounding.h"
#include "client/tableview/DottedLine.h"

namespace {
constexpr uint16_t kObjectColour = 0xFF55;  // pale gold, as the pack's highlights
constexpr uint16_t kCueColour = 0xFFFF;
constexpr uint16_t kPathColour = 0xFFFF;
constexpr int32_t kObjectOpacity = 230;
constexpr int32_t kCueOpacity = 150;
constexpr int32_t kPathSpacing = 6;
// Where a ball's centre can go: a radius inside the cushion lines.
constexpr double kCentreLeft = 10, kCentreTop = 10;
constexpr double kCentreRight = table::kTableWidth - 10, kCentreBottom = table::kTableHeight - 10;

POINT At(double x, double y) { return {int32_t(std::lround(x)), int32_t(std::lround(y))}; }

// How far a centre at (x, y) can travel along (dx, dy) before it meets a
// cushion; never below 0.
double RoomAlong(double x, double y, double dx, double dy) {
  // The nearest cushion wins. From x = 100 with direction (-0.6, 0) the left limit 10 gives -90 /
  // -0.6 = 150. A centre already past a line it heads for gives a negative value, which ends as 0.
  double room = 1e9;
  if (dx > 0) room = std::min(room, (kCentreRight - x) / dx);
  if (dx < 0) room = std::min(room, (kCentreLeft - x) / dx);
  if (dy > 0) room = std::min(room, (kCentreBottom - y) / dy);
  if (dy < 0) room = std::min(room, (kCentreTop - y) / dy);
  return std::max(0.0, room);
}

// Right and bottom are exclusive, so a point needs one pixel beyond itself.
void Grow(RECT& r, POINT p) {
  r.left = std::min(r.left, p.x);
  r.top = std::min(r.top, p.y);
  r.right = std::max(r.right, p.x + 1);
  r.bottom = std::max(r.bottom, p.y + 1);
}
}  // namespace

GhostShape ShapeOfProbe(const AimProbe& probe, TablePoint cueBall, int32_t ox, int32_t oy) {
  GhostShape s;
  if (probe.end == AimProbe::End::None) return s;
  s.shown = true;
  s.end = probe.end;
  // The ghost where the view draws a ball at that place: its rounded centre.
  s.ghost = {RoundHalfUp(probe.cueX) + ox, RoundHalfUp(probe.cueY) + oy};
  const double cx = cueBall.x + ox, cy = cueBall.y + oy;
  const double gx = probe.cueX + ox, gy = probe.cueY + oy;
  const double run = std::hypot(gx - cx, gy - cy);
  // The path stops 11 pixels short of both centres, so a run of 50 leaves 28 pixels. At 22 or less
  // the two ends would meet or cross; equal ends then stand for no path.
  if (run > 22) {
    const double ux = (gx - cx) / run, uy = (gy - cy) / run;
    s.pathFrom = At(cx + 11 * ux, cy + 11 * uy);
    s.pathTo = At(gx - 11 * ux, gy - 11 * uy);
  } else {
    s.pathFrom = s.pathTo = s.ghost;
  }
  if (probe.end == AimProbe::End::Ball) {
    const double nx = probe.objectDirX, ny = probe.objectDirY;
    const double room = RoomAlong(probe.objectX, probe.objectY, nx, ny);
    // Measured from the ball's centre, so the radius 10 is added to the line's length: at most
    // 110, less when a cushion is nearer.
    const double length = std::min(10 + GhostGuide::kObjectLine, room);
    // The line starts 11 pixels from the centre, so a length of 14 or less would leave only a stub
    // of 3 pixels.
    if (length > 14) {
      s.objectLine = true;
      s.objectFrom = At(probe.objectX + ox + 11 * nx, probe.objectY + oy + 11 * ny);
      s.objectTo = At(probe.objectX + ox + length * nx, probe.objectY + oy + length * ny);
    }
    if (probe.cueShare > 0.02f) {
      const double tx = probe.cueDirX, ty = probe.cueDirY;
      // A larger cueShare gives a longer line: 0.5 gives 10 + 14 + 42 * 0.5 = 45 pixels from the
      // centre, before the cushion limit.
      const double want = 10 + GhostGuide::kCueLineMin + (GhostGuide::kCueLineMax - GhostGuide::kCueLineMin) * probe.cueShare;
      const double length = std::min(want, RoomAlong(probe.cueX, probe.cueY, tx, ty));
      if (length > 14) {
        s.cueLine = true;
        s.cueFrom = At(gx + 11 * tx, gy + 11 * ty);
        s.cueTo = At(gx + length * tx, gy + length * ty);
      }
    }
  }
  RECT b{s.ghost.x - 11, s.ghost.y - 11, s.ghost.x + 11, s.ghost.y + 11};
  Grow(b, s.pathFrom);
  Grow(b, s.pathTo);
  if (s.objectLine) {
    Grow(b, s.objectFrom);
    Grow(b, s.objectTo);
  }
  if (s.cueLine) {
    Grow(b, s.cueFrom);
    Grow(b, s.cueTo);
  }
  // With the pixel already added by Grow this covers at least what DottedLineBounds returns for
  // the path: x from 40 to 90 needs 39 to 92. Anything drawn outside these bounds would be left
  // behind when the guide moves.
  s.bounds = {b.left - 1, b.top - 1, b.right + 1, b.bottom + 1};
  return s;
}

// The bounds are not compared because they follow entirely from the other fields.
bool SameShape(const GhostShape& a, const GhostShape& b) {
  auto same = [](POINT p, POINT q) { return p.x == q.x && p.y == q.y; };
  return a.shown == b.shown && a.end == b.end && same(a.ghost, b.ghost) && same(a.pathFrom, b.pathFrom) &&
         same(a.pathTo, b.pathTo) && a.objectLine == b.objectLine && same(a.objectFrom, b.objectFrom) &&
         same(a.objectTo, b.objectTo) && a.cueLine == b.cueLine && same(a.cueFrom, b.cueFrom) &&
         same(a.cueTo, b.cueTo);
}

GhostGuide::Key GhostGuide::KeyOf(const BallTable& table, TablePoint cueBall, TablePoint aim, int32_t power) {
  Key k;
  for (int i = 0; i < table::kBallCount; ++i) {
    const Ball& b = table.balls[i];
    // Balls off the table keep zeros in the key, so a change in their leftover coordinates causes
    // no new probe.
    if (!b.onTable) continue;
    // One bit per ball: balls 0 and 3 on the table give 9. The mask has room for 32 balls.
    k.onTable |= 1u << i;
    k.at[size_t(2 * i)] = b.x;
    k.at[size_t(2 * i + 1)] = b.y;
  }
  k.cueBall = cueBall;
  k.aim = aim;
  k.power = power;
  return k;
}

void GhostGuide::Update(const BallTable& table, TablePoint cueBall, TablePoint aim, int32_t power, ICanvas* canvas,
                        int32_t ox, int32_t oy) {
  const Key key = KeyOf(table, cueBall, aim, power);
  // The origin is not part of the key, so this shortcut relies on ox and oy staying the same while
  // the guide is shown.
  if (keyValid_ && key == key_ && shape_.shown) return;
  // After Hide the key may still match; then the stored probe is reused and only the shape is
  // built again.
  if (!keyValid_ || !(key == key_)) {
    probe_ = ProbeAim(table, aim, power);
    ++probes_;
    key_ = key;
    keyValid_ = true;
  }
  const GhostShape next = ShapeOfProbe(probe_, cueBall, ox, oy);
  if (SameShape(next, shape_)) return;
  // The old area is marked before shape_ is overwritten, the new one after it, so both get
  // repainted.
  if (canvas && shape_.shown) canvas->AddDirty(&shape_.bounds);
  shape_ = next;
  if (canvas && shape_.shown) canvas->AddDirty(&shape_.bounds);
}

void GhostGuide::Hide(ICanvas* canvas) {
  if (!shape_.shown) return;
  if (canvas) canvas->AddDirty(&shape_.bounds);
  shape_ = GhostShape{};
}

void GhostGuide::Paint(ICanvas* canvas, IAlphaSurface* ghostPicture) const {
  if (!canvas || !shape_.shown || !canvas->IntersectsDirty(&shape_.bounds)) return;
  // The phase is fixed at 0, so these dots stand still, the first one six steps from pathFrom.
  if (shape_.pathFrom.x != shape_.pathTo.x || shape_.pathFrom.y != shape_.pathTo.y)
    DrawDottedLine(canvas, shape_.pathFrom.x, shape_.pathFrom.y, shape_.pathTo.x, shape_.pathTo.y, 0, kPathSpacing,
                   kPathColour);
  if (shape_.cueLine) canvas->DrawLine(shape_.cueFrom, shape_.cueTo, kCueColour, LINE_ALPHA, kCueOpacity);
  if (shape_.objectLine) canvas->DrawLine(shape_.objectFrom, shape_.objectTo, kObjectColour, LINE_ALPHA, kObjectOpacity);
  // Drawn last, so the ball lies over the lines; the offset of 10 takes its centre to the
  // picture's corner.
  if (ghostPicture && ghostPicture->IsValid())
    canvas->BlitAlpha(shape_.ghost.x - 10, shape_.ghost.y - 10, ghostPicture, ALPHA_PREMULTIPLIED_ALT);
}
