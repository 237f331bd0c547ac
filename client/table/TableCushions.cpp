// Cushions and pocket jaws. A ball is handled when its centre comes within a
// radius of a cushion line while moving towards it; near the pockets the
// cushions end in angled jaws. The jaws are not mirror images of one another:
// each is used exactly as the table was measured.
#include <algorithm>
#include <cmath>

#include "client/table/BallMotion.h"
#include "client/table/BallTable.h"
#include "client/table/ImpactSounds.h"
#include "client/table/Rounding.h"
#include "client/table/TableOutline.h"

using namespace motion;
using table::kJawLines;

namespace {

constexpr float kThrowTopBottom = 0.0001f;  // throw per unit of normal speed, top and bottom (times 2)
constexpr float kThrowSides = 0.0002f;      // throw per unit of normal speed, left and right
constexpr double kThrowSkid = 0.02;         // throw per unit of contact skid
constexpr double kCushionKeep = 0.75;       // speed kept by a bounce
constexpr double kCushionRollSpinKeep = 0.4;  // rolling spin kept by a bounce
constexpr float kVolumeScale = 0.125f;      // impact speed to sound volume

// The jaw sides: which way the normal of a jaw points (towards the ball).
constexpr int kSidePlus = 1;
constexpr int kSideZero = 0;
constexpr int kSideMinus = -1;

// The integer foot of the perpendicular from the ball's rounded centre onto
// the jaw line y = slope * x + intercept, and the distance to it. The lines
// are the outline's (TableOutline.h), so the drawn jaws are these jaws.
struct JawFoot {
  int64_t x;
  int64_t y;
  double dist;
};

JawFoot FootOnJaw(const Ball& b, const table::JawLine& jaw) {
  const double slope = jaw.slope;
  const double intercept = jaw.intercept;
  const int64_t px = RoundHalfUp(b.x);
  const int64_t py = RoundHalfUp(b.y);
  JawFoot f;
  f.x = int64_t(std::trunc((double(px) + slope * (double(py) - intercept)) / (slope * slope + 1)));
  f.y = int64_t(std::trunc(slope * double(f.x) + intercept));
  const double ex = double(px - f.x);
  const double ey = double(py - f.y);
  f.dist = std::sqrt(ex * ex + ey * ey);
  return f;
}

int EdgeVolume(float normalSpeed) {
  return std::min(100, int(std::trunc(std::fabs(normalSpeed) * kVolumeScale + 20)));
}

}  // namespace

void BallTable::Cushions(Ball& b) {
  const double x = b.x;
  const double y = b.y;

  if (x <= 10 && b.vx < 0) {  // left cushion
    if (x < 0) {
      LeftBounce(b);
    } else if (y > 30 && y < 358) {
      LeftBounce(b);
    } else if (y >= 358) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket3Left]);
      if (f.x <= 4 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket3Left].slope), kSidePlus);
      else if (f.y < 300) LeftBounce(b);
    } else {  // y <= 30
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket0Left]);
      if (f.x <= 0 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket0Left].slope), kSideZero);
      else if (f.y > 30) LeftBounce(b);
    }
  } else if (x + 10 >= 744 && b.vx > 0) {  // right cushion
    if (x > 744) {
      RightBounce(b);
    } else if (y <= 30) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket2Right]);
      if (f.y <= 28 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket2Right].slope), kSideZero);
      else if (f.y > 30) RightBounce(b);
    } else if (y < 358) {
      RightBounce(b);
    } else {  // y >= 358
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket5Right]);
      if (f.y >= 350 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket5Right].slope), kSidePlus);
      else if (f.y < 348) RightBounce(b);
    }
  } else if (y - 10 <= 0 && b.vy < 0) {  // top cushion
    if (y < -10) {
      BottomBounce(b);  // past the line: sent back the way it came
    } else if (x < 22) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket0Top]);
      if (f.y <= 2 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket0Top].slope), kSidePlus);
      else if (f.x > 32) TopBounce(b);
    } else if (x < 348) {
      TopBounce(b);
    } else if (x < table::kTopMiddleMouthFrom) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket1Left]);
      if (f.x >= 344 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket1Left].slope), kSidePlus);
      else if (f.x <= 340) TopBounce(b);
    } else if (x <= table::kTopMiddleMouthTo) {
      // The mouth of the top middle pocket.
    } else if (x < 400) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket1Right]);
      if (f.x <= 395 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket1Right].slope), kSidePlus);
      else if (f.x >= 396) TopBounce(b);
    } else if (x < 718) {
      TopBounce(b);
    } else if (x < 800) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket2Top]);
      if (f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket2Top].slope), kSidePlus);
    }
  } else if (y + 10 >= 384 && b.vy > 0) {  // bottom cushion
    if (y > 394) {
      BottomBounce(b);
    } else if (x < 24) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket3Bottom]);
      if (f.y >= 381 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket3Bottom].slope), kSideMinus);
      else if (f.x > 26) BottomBounce(b);
    } else if (x < 348) {
      BottomBounce(b);
    } else if (x < 375) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket4Left]);
      if (f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket4Left].slope), kSideZero);
    } else if (x < 398) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket4Right]);
      if (f.x < 398 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket4Right].slope), kSideZero);
      else if (f.x >= 400) BottomBounce(b);
    } else if (x < 720) {
      BottomBounce(b);
    } else if (x < 734) {
      const JawFoot f = FootOnJaw(b, kJawLines[table::kJawPocket5Bottom]);
      if (f.x >= 718 && f.dist <= 10) JawBounce(b, float(kJawLines[table::kJawPocket5Bottom].slope), kSideZero);
      else if (f.x < 716) BottomBounce(b);
    }
  }
}

// The straight bounces reflect the normal velocity, then throw the ball along
// the cushion by the skid of its contact point (side spin counts there), then
// damp. Their signs differ per cushion and are part of the result.

void BallTable::TopBounce(Ball& b) {
  b.vy = -b.vy;
  const float skid = b.vx - kSpinArm * b.sideSpin;
  if (skid != 0) {
    const float e = kThrowTopBottom * 2 * b.vy;
    const double change = skid > 0 ? -(e + kThrowSkid * skid) : e - kThrowSkid * skid;
    b.vx = float(b.vx + change);
    b.sideSpin = float(b.sideSpin - kSpinPerVelocity * change);
  }
  FinishStraightBounce(b, b.vy);
}

void BallTable::BottomBounce(Ball& b) {
  b.vy = -b.vy;
  const float skid = b.vx - kSpinArm * b.sideSpin;
  if (skid != 0) {
    const float e = kThrowTopBottom * 2 * b.vy;
    const double change = skid > 0 ? e - kThrowSkid * skid : -e - kThrowSkid * skid;
    b.vx = float(b.vx + change);
    b.sideSpin = float(kSpinPerVelocity * change);  // replaced, not adjusted
  }
  FinishStraightBounce(b, b.vy);
}

void BallTable::LeftBounce(Ball& b) {
  b.vx = -b.vx;
  const float skid = b.vy + kSpinArm * b.sideSpin;
  if (skid != 0) {
    const float e = kThrowSides * b.vx;
    const double change = skid > 0 ? -(e + kThrowSkid * skid) : e - kThrowSkid * skid;
    b.vy = float(b.vy + change);
    b.sideSpin = float(b.sideSpin + kSpinPerVelocity * change);
  }
  FinishStraightBounce(b, b.vx);
}

void BallTable::RightBounce(Ball& b) {
  b.vx = -b.vx;
  const float skid = b.vy + kSpinArm * b.sideSpin;
  if (skid != 0) {
    const float e = kThrowSides * b.vx;
    const double change = skid > 0 ? e - kThrowSkid * skid : -(e + kThrowSkid * skid);
    b.vy = float(b.vy + change);
    b.sideSpin = float(b.sideSpin - kSpinPerVelocity * change);
  }
  FinishStraightBounce(b, b.vx);
}

void BallTable::FinishStraightBounce(Ball& b, float normalSpeed) {
  PlaySound(sounds::kCollideEdge, EdgeVolume(normalSpeed));
  b.vx = float(b.vx * kCushionKeep);
  b.vy = float(b.vy * kCushionKeep);
  b.rollSpinX = float(b.rollSpinX * kCushionRollSpinKeep);
  b.rollSpinY = float(b.rollSpinY * kCushionRollSpinKeep);
  RestartMotion(b);
  outcome.cushionTouched = 1;
}

void BallTable::JawBounce(Ball& b, float slope, int side) {
  const float c = 1.0f / std::sqrt(slope * slope + 1.0f);
  const float tx = c;
  const float ty = slope * c;
  const float nx = side == kSidePlus ? -slope * c : slope * c;
  const float ny = side == kSidePlus ? c : -c;
  const float vt = b.vx * tx + b.vy * ty;
  const float vn = b.vx * nx + b.vy * ny;
  if (vn >= 0) return;  // moving away from the jaw or along it
  b.vx = float(kCushionKeep * (vt * tx - vn * nx));
  b.vy = float(kCushionKeep * (vt * ty - vn * ny));
  b.rollSpinX = float(b.rollSpinX * kCushionRollSpinKeep);
  b.rollSpinY = float(b.rollSpinY * kCushionRollSpinKeep);
  RestartMotion(b);
  outcome.cushionTouched = 1;
  PlaySound(sounds::kCollideEdge, EdgeVolume(vn));
}
