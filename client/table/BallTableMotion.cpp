// The shot itself: the strike, the table-wide step, ball-ball contacts and
// the pockets. Cushions and jaws are in TableCushions.cpp.
#include <algorithm>
#include <bit>
#include <cmath>

#include "client/table/BallMotion.h"
#include "client/table/BallTable.h"
#include "client/table/ImpactSounds.h"
#include "client/table/Rounding.h"
#include "platform/WindowMessages.h"

using namespace table;
using namespace motion;

namespace {
constexpr double kSpeedPerPower = 8.0;           // cue ball speed per unit of power
constexpr float kHitOffsetScale = 0.36363637f;   // shot-panel pixels to ball radii of 10 (4/11)
constexpr float kDegreesToHalfTurns = 0.0055555557f;  // 1/180
constexpr double kPi = 3.14159265358979323846;
constexpr float kSpinTransfer = 0.06666667f;     // hit offset and speed to spin
constexpr float kFollowShare = 0.6f;             // share of that for follow and draw
constexpr float kSwerveShare = 0.5f;             // share for the spin across the line of aim
constexpr float kSideShare = 0.04f;              // share for side spin
constexpr float kContactBox = 26.0f;             // cheap box test before the distance test
constexpr float kContactDistanceSq = 400.0f;     // touching or overlapping balls
constexpr double kResolveLimit = 21.0;           // centres further apart are left alone
constexpr double kThrowBase = 0.006000000052154064;  // the float nearest 0.006, held in a double
constexpr float kThrowShare = 0.6666667f;
constexpr double kBallBallKeep = 0.95;           // speed kept by both balls after contact
constexpr float kRollSpinKeep = 0.5f;            // rolling spin kept after a contact
constexpr float kSideSpinKeep = 0.8f;            // side spin kept after a contact
constexpr float kStrongRollSpinKeep = 0.85f;     // the same for a cue ball struck well off centre
constexpr float kStrongSideSpinKeep = 0.9f;
constexpr float kVolumeScale = 0.125f;           // impact speed to sound volume
}  // namespace

void BallTable::Strike(const ShotParams& received) {
  // A shot from the network or a replay may hold any integers.
  const ShotParams shot = SanitizeShot(received);
  Ball& cue = balls[kCueBall];

  const int64_t cx = RoundHalfUp(cue.x);
  const int64_t cy = RoundHalfUp(cue.y);
  int64_t aimX = shot.aimX;
  const int64_t aimY = shot.aimY;
  if (aimX == cx && aimY == cy) aimX += 1;  // no direction: shoot along +x
  const int64_t dx = aimX - cx;
  const int64_t dy = aimY - cy;
  // In double: a received aim point may be far away, and the squares must not overflow.
  const float length = std::sqrt(float(double(dx) * double(dx) + double(dy) * double(dy)));
  const float ux = float(dx) / length;
  const float uy = float(dy) / length;

  const float speed = float(shot.power * kSpeedPerPower);
  const double theta = shot.elevation * kDegreesToHalfTurns * kPi;
  const float c = float(std::cos(theta));
  const float s = float(std::sin(theta));

  cue.vx = c * ux * speed;
  cue.vy = c * uy * speed;
  cue.phaseSpeed = speed;
  cue.phaseDirX = ux;
  cue.phaseDirY = uy;
  cue.phaseTime = 0;
  cue.phaseVx = cue.vx;
  cue.phaseVy = cue.vy;
  cue.phaseX = float(cue.x);
  cue.phaseY = float(cue.y);
  cue.atRest = false;

  strongSpin = std::abs(shot.heightOffset) > 2;

  float h = shot.heightOffset * kHitOffsetScale;
  const float w = shot.sideOffset * kHitOffsetScale;
  const float tanTheta = float(std::tan(theta));
  if (tanTheta != 0) {
    // Project the hit point onto the cue's inclined direction.
    const float k = -tanTheta;
    const float g = h + k * std::sqrt((100.0f - w * w) - h * h);
    const float projected = g / (k * k + 1.0f);
    const float magnitude = std::fabs(projected) * std::sqrt(1.0f + k * k);
    h = g < 0 ? -magnitude : magnitude;
  }
  const float follow = h * c * speed * kSpinTransfer * kFollowShare;
  const float swerve = w * speed * s * (-kSpinTransfer) * kSwerveShare;
  cue.rollSpinX = swerve * uy - follow * ux;
  cue.rollSpinY = -(swerve * ux + follow * uy);
  cue.sideSpin = -(w * speed * c * kSpinTransfer * kSideShare);

  cue.slideOver = false;
  ComputeSlidingPhase(cue);

  outcome.pottedCount = 0;
  outcome.cushionTouched = 0;
  outcome.firstHit = ShotOutcome::kNone;
  outcome.lowestHit = ShotOutcome::kNone;
}

bool BallTable::Step() {
  const int count = std::clamp(int(ballCount), 0, kBallCount);
  cellsCurrent_ = false;

  // One pass over the table finds the balls this step has to visit: on the
  // table and moving or not yet at rest. Within a step only a contact wakes
  // another ball, and the contact rows name the balls it touched, so the
  // rest are left alone in every pass. The same pass finds, for the contact
  // cells, which balls belong in them and which still lie at the very bits
  // they were filed at (a ball filed at the same bits files the same way
  // again). A velocity is nonzero when its bits are, the sign aside (a NaN
  // counts as moving, as it does for IsMoving).
  // The masks are built from the last ball down, one bit shifted in each.
  uint32_t awake = 0;
  uint32_t onTable = 0;
  uint32_t unmoved = 0;
  for (int i = kBallCount - 1; i >= 0; --i) {
    const Ball& b = balls[i];
    const uint32_t velocityBits = (std::bit_cast<uint32_t>(b.vx) | std::bit_cast<uint32_t>(b.vy)) << 1;
    const uint64_t differ = (std::bit_cast<uint64_t>(b.x) ^ std::bit_cast<uint64_t>(filedX_[i])) |
                            (std::bit_cast<uint64_t>(b.y) ^ std::bit_cast<uint64_t>(filedY_[i]));
    awake = awake * 2 + uint32_t((velocityBits != 0) | !b.atRest);
    onTable = onTable * 2 + uint32_t(b.onTable != 0);
    unmoved = unmoved * 2 + uint32_t(differ == 0);
  }
  const uint32_t inPlay = onTable & ((1u << count) - 1);
  uint32_t pending = awake & inPlay;

  uint32_t visited = 0;
  while (pending != 0) {
    const int i = std::countr_zero(pending);
    pending &= pending - 1;
    visited |= 1u << i;
    Ball& b = balls[i];
    if (!b.onTable) continue;
    if (b.IsMoving()) {
      if (!cellsCurrent_) RefreshCells(inPlay, unmoved);
      cellsCurrent_ = true;
      CollideWithOthers(i);
      // The balls it touched take part in the passes after this one, and
      // those further on in the order in this pass too.
      const uint32_t touched = contactRows[i] & ((1u << count) - 1);
      visited |= touched;
      pending |= touched & ~((2u << i) - 1);
    } else if (!b.atRest) {
      // A still ball may still spin: back spin left after a stop starts it moving here.
      Advance(b, kStepTime);
      if (!cellsCurrent_) {
        unmoved &= ~(1u << i);  // filed when the cells are brought up to date
      } else if (b.x != filedX_[i] || b.y != filedY_[i]) {
        Refile(i);
      }
    }
  }

  // Each ball's advance, pocket and cushions touch only that ball, so one
  // pass finds the balls the cushions are to see (in the order the cushion
  // pass meets them) and which of the others are still not at rest.
  uint32_t cushionBalls = 0;
  bool unsettled = false;
  // Only visited balls have contact rows to clear for the next step.
  for (uint32_t rows = visited; rows != 0; rows &= rows - 1) contactRows[std::countr_zero(rows)] = 0;
  while (visited != 0) {
    const int i = std::countr_zero(visited);
    visited &= visited - 1;
    Ball& b = balls[i];
    if (!b.onTable) continue;
    if (b.IsMoving()) {
      Advance(b, kStepTime);
      PocketTest(i);
      if (b.onTable && b.IsMoving()) {
        cushionBalls |= 1u << i;
        continue;
      }
    }
    unsettled |= b.onTable && !b.atRest;
  }
  // Balls past the count take part in the cushion pass only.
  for (int i = count; i < kBallCount; ++i) {
    if (balls[i].onTable && balls[i].IsMoving()) cushionBalls |= 1u << i;
  }

  // A ball without velocity meets no cushion: every cushion test asks for
  // motion towards it.
  while (cushionBalls != 0) {
    const int i = std::countr_zero(cushionBalls);
    cushionBalls &= cushionBalls - 1;
    Ball& b = balls[i];
    Cushions(b);
    if (i < count) unsettled |= b.onTable && !b.atRest;
  }
  return unsettled;
}

void BallTable::FileInCells(int i) {
  const Ball& b = balls[i];
  const uint32_t bit = 1u << i;
  filedBalls_ |= bit;
  filedX_[i] = b.x;
  filedY_[i] = b.y;
  // Within this range the clamped cell of every ball is exact enough; past
  // it (or for a position that is not a number) the ball is tested with all.
  constexpr double kTame = 1.0e6;
  if (!(b.x >= -kTame && b.x <= kTame && b.y >= -kTame && b.y <= kTame)) {
    wildBalls_ |= bit;
    return;
  }
  // Clamping is a contraction: two balls in neighbouring cells before it are
  // in the same or neighbouring cells after it.
  const double x = std::clamp(b.x, double(kCellOriginX), double(kCellOriginX + kCellSize * kCellColumns - 1));
  const double y = std::clamp(b.y, double(kCellOriginY), double(kCellOriginY + kCellSize * kCellRows - 1));
  const int column = kCellReach + int((x - kCellOriginX) * (1.0 / kCellSize));
  const int row = kCellReach + int((y - kCellOriginY) * (1.0 / kCellSize));
  ballColumn_[i] = uint8_t(column);
  ballRow_[i] = uint8_t(row);
  columnBalls_[column] |= bit;
  rowBalls_[row] |= bit;
}

void BallTable::TakeFromCells(int i) {
  const uint32_t bit = 1u << i;
  if (!(filedBalls_ & bit)) return;
  filedBalls_ &= ~bit;
  if (wildBalls_ & bit) {
    wildBalls_ &= ~bit;
    return;
  }
  columnBalls_[ballColumn_[i]] &= ~bit;
  rowBalls_[ballRow_[i]] &= ~bit;
}

void BallTable::RefreshCells(uint32_t inPlay, uint32_t unmoved) {
  // The filing of one ball does not depend on another's, so the order of
  // the updates is free.
  for (uint32_t gone = filedBalls_ & ~inPlay; gone != 0; gone &= gone - 1) TakeFromCells(std::countr_zero(gone));
  for (uint32_t moved = inPlay & ~(filedBalls_ & unmoved); moved != 0; moved &= moved - 1) Refile(std::countr_zero(moved));
}

void BallTable::Refile(int i) {
  const uint32_t bit = 1u << i;
  if ((filedBalls_ & ~wildBalls_ & bit) != 0) {
    // A ball well inside the cell it was filed in files there again.
    const Ball& b = balls[i];
    const double left = kCellOriginX + kCellSize * (ballColumn_[i] - kCellReach);
    const double top = kCellOriginY + kCellSize * (ballRow_[i] - kCellReach);
    if (b.x > left + 1 && b.x < left + (kCellSize - 1) && b.y > top + 1 && b.y < top + (kCellSize - 1)) {
      filedX_[i] = b.x;
      filedY_[i] = b.y;
      return;
    }
  }
  TakeFromCells(i);
  FileInCells(i);
}

uint32_t BallTable::ContactCandidates(int a) const {
  const uint32_t bit = 1u << a;
  if (wildBalls_ & bit) {
    uint32_t all = wildBalls_;
    for (const uint32_t column : columnBalls_) all |= column;
    return all;
  }
  const int c = ballColumn_[a];
  const int r = ballRow_[a];
  const uint32_t near =
      (columnBalls_[c - 2] | columnBalls_[c - 1] | columnBalls_[c] | columnBalls_[c + 1] | columnBalls_[c + 2]) &
      (rowBalls_[r - 2] | rowBalls_[r - 1] | rowBalls_[r] | rowBalls_[r + 1] | rowBalls_[r + 2]);
  static_assert(kCellReach == 2, "the cells read above");
  return near | wildBalls_;
}

void BallTable::CollideWithOthers(int a) {
  const Ball& ballA = balls[a];
  // Every ball the box test below could pass, in index order, as the full
  // loop over all balls would meet them.
  uint32_t candidates = ContactCandidates(a) & ~(1u << a);
  while (candidates != 0) {
    const int j = std::countr_zero(candidates);
    candidates &= candidates - 1;
    if (contactRows[a] & (1u << j)) continue;
    const float dx = float(ballA.x - balls[j].x);
    if (std::fabs(dx) > kContactBox) continue;
    const float dy = float(ballA.y - balls[j].y);
    if (std::fabs(dy) > kContactBox) continue;
    if (dx * dx + dy * dy > kContactDistanceSq) continue;
    if (ResolvePair(a, j)) {
      contactRows[a] |= 1u << j;
      contactRows[j] |= 1u << a;
    }
  }
}

bool BallTable::ResolvePair(int a, int j) {
  Ball& A = balls[a];
  Ball& B = balls[j];
  const double ddx = B.x - A.x;
  const double ddy = B.y - A.y;
  const double d = std::sqrt(ddx * ddx + ddy * ddy);
  // Two balls on the very same spot (only a corrupt layout puts them there)
  // have no line of centres to push along.
  if (d > kResolveLimit || d == 0) return false;

  const float nx = float(ddx / d);
  const float ny = float(ddy / d);
  const float tx = -ny;
  const float ty = nx;
  const float vnA = A.vx * nx + A.vy * ny;
  const float vtA = A.vx * tx + A.vy * ty;
  const float vnB = B.vx * nx + B.vy * ny;
  const float vtB = B.vx * tx + B.vy * ty;
  if ((vnA == 0 && vnB == 0) || vnA < vnB) return false;  // nothing to exchange, or separating

  if (a == kCueBall) {
    // Side spin grips the object ball: the difference of the surface speeds
    // at the contact point moves spin from one ball to the other.
    const float slip = (vtB + kSpinArm * B.sideSpin) - (vtA - kSpinArm * A.sideSpin);
    if (slip != 0) {
      const float sign = slip > 0 ? 1.0f : -1.0f;
      const double transfer = sign * (vnA - vnB) * kThrowBase * kThrowShare;
      A.sideSpin = float(A.sideSpin + transfer);
      B.sideSpin = float(B.sideSpin - transfer);
    }
  }

  // Equal masses: the normal components are exchanged.
  A.vx = vnB * nx + vtA * tx;
  A.vy = vnB * ny + vtA * ty;
  B.vx = vnA * nx + vtB * tx;
  B.vy = vnA * ny + vtB * ty;

  for (int which = 0; which < 2; ++which) {
    Ball& ball = which == 0 ? A : B;
    const bool strongCue = strongSpin && (which == 0 ? a : j) == kCueBall;
    const float rollKeep = strongCue ? kStrongRollSpinKeep : kRollSpinKeep;
    const float sideKeep = strongCue ? kStrongSideSpinKeep : kSideSpinKeep;
    ball.vx = float(ball.vx * kBallBallKeep);
    ball.vy = float(ball.vy * kBallBallKeep);
    ball.rollSpinX *= rollKeep;
    ball.rollSpinY *= rollKeep;
    ball.sideSpin *= sideKeep;
  }
  RestartMotion(A);
  RestartMotion(B);

  if (a == kCueBall) {
    // Only the cue ball's own contacts count; an object ball running into a
    // still cue ball does not.
    if (outcome.firstHit == ShotOutcome::kNone) outcome.firstHit = uint8_t(j);
    if (j < outcome.lowestHit) outcome.lowestHit = uint8_t(j);
  }
  PlaySound(sounds::kCollide,
            std::min(100, 5 + int(std::trunc((std::fabs(vnA) + std::fabs(vnB)) * kVolumeScale))));
  return true;
}

void BallTable::PocketTest(int i) {
  Ball& b = balls[i];
  // Every pocket mouth lies above y 30 or below y 354.
  if (!(b.y < 30 || b.y > 354)) return;
  int pocket = -1;
  if (b.x < 30) {
    if (b.y < 30) pocket = 0;
    else if (b.y > 354) pocket = 3;
  } else if (b.x > 714) {
    if (b.y < 30) pocket = 2;
    else if (b.y > 354) pocket = 5;
  } else if (std::fabs(372 - b.x) < 15) {
    if (b.y < 30) pocket = 1;
    else if (b.y > 369) pocket = 4;
  }
  if (pocket < 0) return;
  const double dx = b.x - kPocketCentres[pocket].x;
  const double dy = b.y - kPocketCentres[pocket].y;
  if (dx * dx + dy * dy >= kPocketCaptureRadiusSq) return;

  const float speed = std::sqrt(b.vx * b.vx + b.vy * b.vy);
  PlaySound(sounds::kPocket, std::min(100, int(std::trunc(speed * kVolumeScale + 20))));
  b.onTable = 0;
  b.needsRedraw = true;
  // The ball stays where it was caught.
  b.vx = b.vy = 0;
  b.rollSpinX = b.rollSpinY = b.sideSpin = 0;
  b.phaseSpeed = 0;
  b.atRest = true;
  if (outcome.pottedCount < ShotOutcome::kMaxPotted) outcome.potted[outcome.pottedCount] = uint8_t(i);
  if (outcome.pottedCount < 255) ++outcome.pottedCount;
  if (notifyWindow != nullptr) notifyWindow->PostMessage(WM_BALL_POTTED, uintptr_t(i), intptr_t(pocket));
}

void BallTable::PlaySound(const char* name, int volume) {
  if (sounds != nullptr) sounds->Play(name, volume);
}
