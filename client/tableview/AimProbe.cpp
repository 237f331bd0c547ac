#include "client/tableview/AimProbe.h"

#include <algorithm>
#include <cmath>

#include "client/table/BallMotion.h"
#include "client/table/Rounding.h"

namespace {
// A ball whose centre lies further than this from the straight path (or this
// far behind the cue ball) cannot be touched by it: contacts need centres
// within 20, and the pair is resolved only within 21.
constexpr double kReach = 24.0;

// Where a table step can do nothing to a lone moving ball but advance it:
// no cushion (within a radius of a cushion line) and no pocket (their tests
// need y below 30 or above 354) is within reach of one step's travel.
constexpr double kQuietLeft = 12, kQuietRight = 732, kQuietTop = 31, kQuietBottom = 353;
// Closer than this to a ball, the step's contact test may fire (it fires
// within 20; one step travels well under a pixel).
constexpr double kQuietGapSq = 22.0 * 22.0;
}  // namespace

AimProbe ProbeAim(const BallTable& source, TablePoint aim, int32_t power, uint32_t maxSteps) {
  AimProbe r;
  if (!source.IsCueBallOnTable()) return r;
  BallTable t = source;
  t.notifyWindow = nullptr;
  t.sounds = nullptr;
  const int count = std::clamp(int(t.ballCount), 0, table::kBallCount);

  // The direction the strike will take: from the cue ball's rounded centre.
  Ball& cue = t.balls[table::kCueBall];
  const int64_t cx = RoundHalfUp(cue.x), cy = RoundHalfUp(cue.y);
  int64_t ax = aim.x;
  if (ax == cx && aim.y == cy) ax += 1;
  const double dx = double(ax - cx), dy = double(aim.y - cy);
  const double len = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / len, uy = dy / len;
  int near[table::kBallCount];
  int nearCount = 0;
  for (int i = 1; i < count; ++i) {
    Ball& b = t.balls[i];
    if (!b.onTable) continue;
    const double rx = b.x - cue.x, ry = b.y - cue.y;
    const double along = rx * ux + ry * uy;
    const double across = std::fabs(rx * uy - ry * ux);
    if (along < -kReach || across > kReach) b.onTable = 0;
    else near[nearCount++] = i;
  }
  // True when the coming step can only advance the cue ball: then the step
  // is that advance alone, which gives the same bits for a fraction of the
  // cost (the contact, pocket and cushion tests would find nothing).
  const auto quiet = [&](const Ball& c) {
    if (c.x < kQuietLeft || c.x > kQuietRight || c.y < kQuietTop || c.y > kQuietBottom) return false;
    for (int k = 0; k < nearCount; ++k) {
      const double dx = t.balls[near[k]].x - c.x, dy = t.balls[near[k]].y - c.y;
      if (dx * dx + dy * dy <= kQuietGapSq) return false;
    }
    return true;
  };

  ShotParams shot;
  shot.aimX = int32_t(ax);
  shot.aimY = aim.y;
  shot.power = power;
  t.Strike(shot);

  for (r.steps = 0; r.steps < maxSteps; ++r.steps) {
    const Ball before = t.balls[table::kCueBall];
    if (r.steps > 0 && quiet(before)) {
      // The other balls came to rest in the first full step.
      Ball& c = t.balls[table::kCueBall];
      Advance(c, motion::kStepTime);
      if (!c.IsMoving()) break;
      continue;
    }
    const bool moving = t.Step();
    if (t.outcome.firstHit != ShotOutcome::kNone) {
      // The contact was found at the start of this step, from where the cue
      // ball was then; the directions are those the exchange gives: the
      // object ball leaves along the line of centres, the cue ball keeps its
      // speed across it.
      const int j = t.outcome.firstHit;
      const Ball& object = t.balls[j];
      r.end = AimProbe::End::Ball;
      r.cueX = before.x;
      r.cueY = before.y;
      r.objectBall = j;
      r.objectX = object.x;
      r.objectY = object.y;
      const double ddx = object.x - before.x, ddy = object.y - before.y;
      const double d = std::sqrt(ddx * ddx + ddy * ddy);
      const float nx = float(ddx / d), ny = float(ddy / d);
      const float tx = -ny, ty = nx;
      const float vt = before.vx * tx + before.vy * ty;
      const float speed = std::sqrt(before.vx * before.vx + before.vy * before.vy);
      r.objectDirX = nx;
      r.objectDirY = ny;
      if (vt != 0) {
        const float sign = vt > 0 ? 1.0f : -1.0f;
        r.cueDirX = sign * tx;
        r.cueDirY = sign * ty;
      }
      r.cueShare = speed > 0 ? std::min(1.0f, std::fabs(vt) / speed) : 0.0f;
      ++r.steps;
      return r;
    }
    const Ball& now = t.balls[table::kCueBall];
    if (!now.onTable) {
      r.end = AimProbe::End::Pocket;
      r.cueX = now.x;
      r.cueY = now.y;
      ++r.steps;
      return r;
    }
    if (t.outcome.cushionTouched) {
      r.end = AimProbe::End::Cushion;
      r.cueX = now.x;
      r.cueY = now.y;
      ++r.steps;
      return r;
    }
    if (!moving || !now.IsMoving()) break;
  }
  const Ball& last = t.balls[table::kCueBall];
  r.end = AimProbe::End::Stopped;
  r.cueX = last.x;
  r.cueY = last.y;
  return r;
}
