#include "tools/bot/ShotPlanner.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <thread>
#include <vector>

#include "client/net/GamePhase.h"
#include "client/table/BallTable.h"
#include "server/Respot.h"
#include "server/Snookered.h"
#include "tools/bot/BotSkill.h"
#include "tools/bot/ShotSimulation.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kContact = 20.0;         // centre distance of touching balls
constexpr double kMaxCutCos = 0.31;       // cuts thinner than about 72 degrees are not tried
constexpr double kMiddleApproach = 0.55;  // a middle pocket takes balls only from fairly square on
constexpr double kGoodEnough = -8.0;     // a result no worse than a plain safety
constexpr double kPotMargin = 0.1 * kPi / 180.0;  // a pot should still drop this far off the line
constexpr double kShakyPot = 8.0;                  // the value lost by a pot that may well miss
constexpr uint64_t kTrialSteps = 1'000'000;  // a trial shot longer than this is not worth waiting for
constexpr double kOpponentWeight = 2.0;  // half points per point the opponent may expect from the leave

struct Vec {
  double x = 0;
  double y = 0;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator*(Vec a, double k) { return {a.x * k, a.y * k}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

Vec Pos(const TableLayout& layout, int ball) { return {double(layout[size_t(ball)].x), double(layout[size_t(ball)].y)}; }

double SegmentDistanceSq(Vec p, Vec a, Vec b) {
  const Vec ab = b - a;
  const double lenSq = Dot(ab, ab);
  double t = lenSq > 0 ? Dot(p - a, ab) / lenSq : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const Vec d = a + ab * t - p;
  return Dot(d, d);
}

// No ball but the two named lies across the segment a-b for a travelling ball.
bool PathClear(const TableLayout& layout, Vec a, Vec b, int ignoreA, int ignoreB) {
  for (int i = 0; i < table::kBallCount; ++i) {
    if (i == ignoreA || i == ignoreB || !OnTable(layout, i)) continue;
    if (SegmentDistanceSq(Pos(layout, i), a, b) < kContact * kContact) return false;
  }
  return true;
}

uint32_t BallsOnMask(const TableLayout& layout, uint8_t target, bool freeBall) {
  uint32_t mask = 0;
  for (int i = 1; i < table::kBallCount; ++i) {
    if (!OnTable(layout, i)) continue;
    const bool on = freeBall || (target == TARGET_RED && i >= table::kFirstRed) ||
                    (target == TARGET_ANY_COLOUR && i <= table::kYellow) || i == target;
    if (on) mask |= 1u << i;
  }
  return mask;
}

// One way to pot one ball: the cue ball's centre goes to the ghost point,
// from where the object ball leaves towards the pocket.
struct PotLine {
  int ball = 0;
  bool middle = false;  // into a middle pocket
  Vec ghost;
  double cutCos = 0;
  double cueDistance = 0;
  double objectDistance = 0;
  double ease = 0;
};

std::vector<PotLine> PotLines(const TableLayout& layout, uint32_t onMask) {
  std::vector<PotLine> lines;
  if (!OnTable(layout, table::kCueBall)) return lines;
  const Vec cue = Pos(layout, table::kCueBall);
  for (int i = 1; i < table::kBallCount; ++i) {
    if (!((onMask >> i) & 1u)) continue;
    const Vec obj = Pos(layout, i);
    for (int k = 0; k < table::kPocketCount; ++k) {
      const Vec pocket{double(table::kPocketCentres[k].x), double(table::kPocketCentres[k].y)};
      const double objectDistance = Length(pocket - obj);
      if (objectDistance < 1) continue;
      const Vec toPocket = (pocket - obj) * (1.0 / objectDistance);
      const bool middle = k == 1 || k == 4;
      if (middle && std::fabs(toPocket.y) < kMiddleApproach) continue;
      const Vec ghost = obj - toPocket * kContact;
      if (ghost.x < 8 || ghost.x > 736 || ghost.y < 8 || ghost.y > 376) continue;
      const double cueDistance = Length(ghost - cue);
      if (cueDistance < 1) continue;
      const double cutCos = Dot((ghost - cue) * (1.0 / cueDistance), toPocket);
      if (cutCos < kMaxCutCos) continue;
      if (!PathClear(layout, cue, ghost, table::kCueBall, i)) continue;
      if (!PathClear(layout, obj, pocket, table::kCueBall, i)) continue;
      PotLine line;
      line.ball = i;
      line.middle = middle;
      line.ghost = ghost;
      line.cutCos = cutCos;
      line.cueDistance = cueDistance;
      line.objectDistance = objectDistance;
      line.ease = cutCos * cutCos / (1.0 + (cueDistance + objectDistance) / 700.0);
      lines.push_back(line);
    }
  }
  std::sort(lines.begin(), lines.end(), [](const PotLine& a, const PotLine& b) { return a.ease > b.ease; });
  return lines;
}

// A strength that sends the object ball past the pocket with some pace: the
// balls slide before they roll (keeping about 5/7 of their speed), roll to a
// stop over v^2/30, and the object ball takes 0.95 of the normal speed.
int PotPower(const PotLine& line) {
  const double objectSpeed = 1.4 * std::sqrt(30.0 * (line.objectDistance + 60.0));
  const double atContact = objectSpeed / (0.95 * std::max(line.cutCos, 0.3));
  const double cueSpeed = 1.4 * std::sqrt(atContact * atContact + 30.0 * line.cueDistance);
  return std::clamp(int(std::lround(cueSpeed / 8.0)), 6, 100);
}

ShotParams ShotAlong(TablePoint cue, double angle, int power, int height, int side = 0) {
  const TablePoint aim = ShotPlanner::AimPointFor(cue, angle);
  ShotParams s;
  s.aimX = aim.x;
  s.aimY = aim.y;
  s.sideOffset = side;
  s.heightOffset = height;
  s.power = std::clamp(power, 5, 100);
  s.elevation = 0;
  return s;
}

double AngleTo(TablePoint from, Vec to) { return std::atan2(to.y - from.y, to.x - from.x); }

int BallValue(int ball) { return ball >= table::kFirstRed ? 1 : 8 - ball; }

// The chance that a pot along line drops for a player whose aim strays by
// sigma radians: a sideways error e of the cue ball at the contact turns the
// object ball by e / (contact distance * cos cut), and the pocket forgives a
// miss of a few pixels (less for a middle pocket).
double PotChance(const PotLine& line, double sigma) {
  const double spread =
      0.5 + sigma * line.cueDistance * line.objectDistance / (kContact * std::max(line.cutCos, 0.2));
  const double width = line.middle ? 9.0 : 12.0;
  return std::erf(width / (std::sqrt(2.0) * spread));
}

// The ball on once ball has been potted as the ball on of target, with
// redsLeft reds still on the table: 0 when the frame's last ball has gone.
uint8_t TargetAfter(uint8_t target, int ball, int redsLeft) {
  if (ball >= table::kFirstRed) return TARGET_ANY_COLOUR;
  if (target == TARGET_ANY_COLOUR || target == TARGET_RED) return redsLeft > 0 ? TARGET_RED : TARGET_YELLOW;
  return target == TARGET_BLACK ? 0 : uint8_t(target - 1);
}

int RedsOn(const TableLayout& layout) {
  int reds = 0;
  for (int i = table::kFirstRed; i < table::kBallCount; ++i) reds += OnTable(layout, i);
  return reds;
}

constexpr size_t kLeaveLines = 6;  // the best first pots looked beyond
constexpr double kBeyond = 3.0;     // points expected after the second ball, as a rough guide
constexpr double kCarry = 0.8;      // how much of the second ball the first's pot is thought to set up

// The points a striker whose cue ball lies as in layout may expect from the
// next two balls on: the best of the pots on now, each worth its chance times
// its value plus what the ball after it is worth from near where that pot
// leaves the cue ball (the ghost point, as a stun would). A colour that keeps
// reds (or the next colour) in reach beats a lone one; the black over the
// yellow, other things equal.
double LeaveValue(const TableLayout& layout, uint8_t target, bool freeBall, double sigma) {
  if (target == 0 || !OnTable(layout, table::kCueBall)) return 0.0;
  std::vector<PotLine> lines = PotLines(layout, BallsOnMask(layout, target, freeBall));
  if (lines.empty()) return 0.0;
  const int onValue = target == TARGET_RED ? 1 : (target == TARGET_ANY_COLOUR ? 0 : BallValue(target));
  const auto valueOf = [&](int ball) { return freeBall && onValue > 0 ? onValue : BallValue(ball); };
  std::vector<std::pair<double, size_t>> first;
  for (size_t n = 0; n < lines.size(); ++n) first.push_back({PotChance(lines[n], sigma) * valueOf(lines[n].ball), n});
  std::sort(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  double best = 0.0;
  for (size_t k = 0; k < first.size() && k < kLeaveLines; ++k) {
    const PotLine& line = lines[first[k].second];
    const int ball = freeBall && onValue > 0 && target == TARGET_RED ? table::kFirstRed : line.ball;
    TableLayout after = layout;
    after[table::kCueBall] = BallPlacement{int32_t(std::lround(line.ghost.x)), int32_t(std::lround(line.ghost.y)), 1};
    // A red stays down; a colour comes back to its spot while reds remain.
    const bool respot = line.ball < table::kFirstRed && (RedsOn(layout) > 0 || freeBall);
    if (!respot) {
      after[size_t(line.ball)].onTable = 0;
    } else {
      const TablePoint spot{table::kSpots[line.ball].x, table::kSpots[line.ball].y};
      after[size_t(line.ball)].onTable = 0;
      if (IsPointFree(after, spot, line.ball)) after[size_t(line.ball)] = BallPlacement{spot.x, spot.y, 1};
      else after[size_t(line.ball)].onTable = 1;
    }
    const uint8_t next = TargetAfter(target, ball, RedsOn(after));
    double second = 0.0;
    if (next != 0) {
      for (const PotLine& l2 : PotLines(after, BallsOnMask(after, next, false))) {
        const double v = PotChance(l2, sigma) * (BallValue(l2.ball) + kBeyond) * (0.6 + 0.4 * l2.cutCos);
        second = std::max(second, v);
      }
    }
    best = std::max(best, PotChance(line, sigma) * (valueOf(line.ball) + kCarry * second));
  }
  return best;
}

// Whether every object ball lies where it lay, to a pixel or two.
bool ObjectBallsStill(const TableLayout& from, const TableLayout& to) {
  for (int i = 1; i < table::kBallCount; ++i) {
    const BallPlacement& a = from[size_t(i)];
    const BallPlacement& b = to[size_t(i)];
    if (a.onTable != b.onTable) return false;
    if (a.onTable && (std::abs(a.x - b.x) > 2 || std::abs(a.y - b.y) > 2)) return false;
  }
  return true;
}

// The planner's value of a ruled shot for the seat that played it, in half
// points: the points won, and what the table left is worth to whoever plays
// next (see LeaveValue; sigma is the aim error assumed for both). boldness
// 0..1 (see ShotPlanner::Plan) makes a leave that gives the opponent a pot
// cost less, so that a long exchange of safeties ends in an attempt.
double Evaluate(const FrameState& before, const TableLayout& from, const ShotRuling& r, double boldness,
                double sigma) {
  const uint8_t me = before.striker;
  const uint8_t them = me == 0 ? 1 : 0;
  if (r.phase == PHASE_GAME_OVER) return r.winner == me ? 1000.0 : -1000.0;
  const double gain = (r.state.scores[me] - before.scores[me]) - (r.state.scores[them] - before.scores[them]);
  double score = 2.0 * gain;
  if (r.fouls != FOUL_NONE) score -= 3.0;
  // A shot that leaves the object balls just where they were, with the
  // frame standing still, only hands the opponent the same choice back (the
  // cue ball off a ball frozen to a cushion stops a little elsewhere each
  // time): both would play it for ever.
  if (boldness > 0.0 && ObjectBallsStill(from, r.layout)) score -= 30.0 * boldness;
  if (r.state.striker == me) {
    score += 2.0 + 2.0 * LeaveValue(r.layout, r.state.target, false, sigma);
  } else if (r.phase == PHASE_BALL_IN_HAND) {
    score -= 8.0;
  } else {
    score -= kOpponentWeight * (1.0 - 0.7 * boldness) * LeaveValue(r.layout, r.state.target, r.state.freeBall, sigma);
  }
  return score;
}

// A way out of a snooker: a run of neighbouring directions in which the
// cue ball meets a ball on first, by its middle and its width in radians.
struct EscapeWindow {
  double angle;
  double width;
};

constexpr int kEscapeDirections = 480;  // the ring of directions tried, 0.75 degrees apart
constexpr int kEscapeScanPower = 40;    // enough for two cushions and a contact
constexpr uint64_t kContactSteps = 60'000;  // a first contact later than this is no escape

// Plays the first contact of every direction of the ring and gathers the runs
// that make a legal one, widest first: whatever the route (straight, off one
// cushion or two, bent by the cushions' throw and the ball's spin), a wide
// run is one a player's small error does not miss.
std::vector<EscapeWindow> EscapeWindows(const TableLayout& layout, uint32_t onMask, TablePoint cue) {
  std::vector<uint8_t> legal(kEscapeDirections, 0);
  const double step = 2.0 * kPi / kEscapeDirections;
  for (int k = 0; k < kEscapeDirections; ++k) {
    const int ball = FirstContact(layout, ShotAlong(cue, k * step, kEscapeScanPower, 0), kContactSteps);
    legal[size_t(k)] = ball > 0 && ((onMask >> ball) & 1u);
  }
  std::vector<EscapeWindow> windows;
  // Runs may wrap around the ring: start from a direction that misses.
  int start = 0;
  while (start < kEscapeDirections && legal[size_t(start)]) ++start;
  if (start == kEscapeDirections) return {{0.0, 2.0 * kPi}};
  for (int n = 0; n < kEscapeDirections;) {
    const int k = (start + n) % kEscapeDirections;
    if (!legal[size_t(k)]) {
      ++n;
      continue;
    }
    int length = 0;
    while (n < kEscapeDirections && legal[size_t((start + n) % kEscapeDirections)]) {
      ++n;
      ++length;
    }
    windows.push_back({(k + (length - 1) / 2.0) * step, length * step});
  }
  std::stable_sort(windows.begin(), windows.end(),
                   [](const EscapeWindow& a, const EscapeWindow& b) { return a.width > b.width; });
  return windows;
}

// Escapes along the widest ways out, each at a soft, a medium and a firm pace.
void AddScannedEscapes(std::vector<ShotCandidate>& out, const TableLayout& layout, uint32_t onMask, TablePoint cue) {
  const std::vector<EscapeWindow> windows = EscapeWindows(layout, onMask, cue);
  for (size_t n = 0; n < windows.size() && n < 6; ++n) {
    for (const int power : {28, kEscapeScanPower, 60}) {
      out.push_back({ShotAlong(cue, windows[n].angle, power, 0), -1, CandidateKind::Escape});
    }
  }
}

}  // namespace

ShotPlanner::ShotPlanner(int skill, uint32_t seed, int maxSimulations, int threads)
    : skill_(std::clamp(skill, 0, kMaxSkill)),
      maxSimulations_(maxSimulations > 0 ? maxSimulations : bot::LevelOf(skill).firstPass),
      budgetGiven_(maxSimulations > 0),
      threads_(std::clamp(threads, 1, 64)),
      rng_(seed),
      referee_([] { return uint8_t(0); }) {}

TablePoint ShotPlanner::AimPointFor(TablePoint from, double angle) {
  const double dx = std::cos(angle), dy = std::sin(angle);
  double reach = std::numeric_limits<double>::max();
  if (dx > 1e-12) reach = std::min(reach, (kAimMax - from.x) / dx);
  if (dx < -1e-12) reach = std::min(reach, (kAimMin - from.x) / dx);
  if (dy > 1e-12) reach = std::min(reach, (kAimMax - from.y) / dy);
  if (dy < -1e-12) reach = std::min(reach, (kAimMin - from.y) / dy);
  const auto clampAim = [](double v) { return std::clamp(int(std::lround(v)), kAimMin, kAimMax); };
  return {clampAim(from.x + dx * reach), clampAim(from.y + dy * reach)};
}

double ShotPlanner::BestPotEase(const TableLayout& layout, uint8_t target, bool freeBall) {
  const std::vector<PotLine> lines = PotLines(layout, BallsOnMask(layout, target, freeBall));
  return lines.empty() ? 0.0 : lines.front().ease;
}

double ShotPlanner::LeaveValue(const TableLayout& layout, uint8_t target, bool freeBall, int skill) {
  const double sigma = bot::LevelOf(std::min(skill, bot::kMaxSkill - 1)).aimSigmaDegrees * kPi / 180.0;
  return ::LeaveValue(layout, target, freeBall, sigma);
}

ShotParams ShotPlanner::WithError(const ShotParams& shot, TablePoint cue) {
  if (skill_ >= kMaxSkill) return shot;
  const bot::SkillLevel level = bot::LevelOf(skill_);
  std::normal_distribution<double> angleError(0.0, level.aimSigmaDegrees * kPi / 180.0);
  std::normal_distribution<double> powerError(1.0, level.powerSigma);
  const double angle = std::atan2(double(shot.aimY - cue.y), double(shot.aimX - cue.x)) + angleError(rng_);
  ShotParams s = shot;
  const TablePoint aim = AimPointFor(cue, angle);
  s.aimX = aim.x;
  s.aimY = aim.y;
  s.power = std::clamp(int(std::lround(shot.power * powerError(rng_))), 5, 100);
  return s;
}

std::vector<ShotCandidate> ShotPlanner::Candidates(const FrameState& state, const TableLayout& layout) {
  std::vector<ShotCandidate> out;
  if (!OnTable(layout, table::kCueBall)) return out;
  const uint32_t onMask = BallsOnMask(layout, state.target, state.freeBall);
  const TablePoint cue{layout[table::kCueBall].x, layout[table::kCueBall].y};
  const auto add = [&out](const ShotParams& shot, int ball, CandidateKind kind) { out.push_back({shot, ball, kind}); };

  // Pots: stun, twice as firm, top and screw for the easiest lines; side
  // and a softer touch further down the list.
  const std::vector<PotLine> lines = PotLines(layout, onMask);
  for (size_t n = 0; n < lines.size() && n < 4; ++n) {
    const PotLine& line = lines[n];
    const double angle = AngleTo(cue, line.ghost);
    const int power = PotPower(line);
    add(ShotAlong(cue, angle, power, 0), line.ball, CandidateKind::Pot);
    add(ShotAlong(cue, angle, power * 3 / 2, 0), line.ball, CandidateKind::Pot);
    add(ShotAlong(cue, angle, power, 14), line.ball, CandidateKind::Pot);
    add(ShotAlong(cue, angle, power * 6 / 5, -14), line.ball, CandidateKind::Pot);
  }
  // Safeties: nearest balls on, struck full, half and thin, softly.
  std::vector<int> near;
  for (int i = 1; i < table::kBallCount; ++i) {
    if ((onMask >> i) & 1u) near.push_back(i);
  }
  const Vec cueVec{double(cue.x), double(cue.y)};
  std::sort(near.begin(), near.end(), [&](int a, int b) {
    return Length(Pos(layout, a) - cueVec) < Length(Pos(layout, b) - cueVec);
  });
  for (size_t n = 0; n < near.size() && n < 3; ++n) {
    const Vec obj = Pos(layout, near[n]);
    const Vec along = obj - cueVec;
    const double d = Length(along);
    if (d < 1) continue;
    const Vec side{-along.y / d, along.x / d};
    for (const double offset : {0.0, 12.0, -12.0, 17.0, -17.0}) {
      const double angle = AngleTo(cue, obj + side * offset);
      add(ShotAlong(cue, angle, 14, 0), near[n], CandidateKind::Safety);
      add(ShotAlong(cue, angle, 24, 0), near[n], CandidateKind::Safety);
    }
  }
  for (size_t n = 0; n < lines.size() && n < 6; ++n) {
    const PotLine& line = lines[n];
    const double angle = AngleTo(cue, line.ghost);
    const int power = PotPower(line);
    if (n >= 4) {
      add(ShotAlong(cue, angle, power, 0), line.ball, CandidateKind::Pot);
      add(ShotAlong(cue, angle, power, 14), line.ball, CandidateKind::Pot);
    }
    add(ShotAlong(cue, angle, power, 0, 8), line.ball, CandidateKind::Pot);
    add(ShotAlong(cue, angle, power, 0, -8), line.ball, CandidateKind::Pot);
    add(ShotAlong(cue, angle, power * 4 / 5, -8), line.ball, CandidateKind::Pot);
    add(ShotAlong(cue, angle, power * 2, 8), line.ball, CandidateKind::Pot);
  }
  // Then the finer control of pace and spin for the position after the
  // pot: stun run through, screw and follow, each from a touch to firm, and
  // side with screw or follow (for a thinking budget that reaches them).
  for (size_t n = 0; n < lines.size() && n < 6; ++n) {
    const PotLine& line = lines[n];
    const double angle = AngleTo(cue, line.ghost);
    const int power = PotPower(line);
    for (const int height : {0, 8, -8, 16, -16}) {
      for (const int percent : {80, 100, 150, 220}) {
        if ((height == 0 && percent == 100) || (height == 0 && percent == 150)) continue;
        add(ShotAlong(cue, angle, power * percent / 100, height), line.ball, CandidateKind::Pot);
      }
    }
    for (const int side : {10, -10}) {
      add(ShotAlong(cue, angle, power * 3 / 2, 10, side), line.ball, CandidateKind::Pot);
      add(ShotAlong(cue, angle, power * 3 / 2, -10, side), line.ball, CandidateKind::Pot);
    }
  }
  // Ways out of a snooker: the directions found to meet a ball on first,
  // then the nearest balls on off each cushion (aimed at
  // their mirror image in the line the ball's centre bounces from), then off
  // two cushions into each corner (the image mirrored in both lines).
  if (IsSnookered(layout, onMask)) AddScannedEscapes(out, layout, onMask, cue);
  constexpr double kLeft = 10, kTop = 10;
  constexpr double kRight = table::kTableWidth - 10, kBottom = table::kTableHeight - 10;
  for (size_t n = 0; n < near.size() && n < 3; ++n) {
    const Vec obj = Pos(layout, near[n]);
    const Vec mirrors[] = {{2.0 * kLeft - obj.x, obj.y},
                           {2.0 * kRight - obj.x, obj.y},
                           {obj.x, 2.0 * kTop - obj.y},
                           {obj.x, 2.0 * kBottom - obj.y},
                           {2.0 * kLeft - obj.x, 2.0 * kTop - obj.y},
                           {2.0 * kRight - obj.x, 2.0 * kTop - obj.y},
                           {2.0 * kLeft - obj.x, 2.0 * kBottom - obj.y},
                           {2.0 * kRight - obj.x, 2.0 * kBottom - obj.y}};
    for (const Vec& m : mirrors) add(ShotAlong(cue, AngleTo(cue, m), 35, 0), near[n], CandidateKind::Escape);
  }
  return out;
}

namespace {

// A seed for one trial under error, from the plan's seed and the trial's
// number alone, so that any thread may play any trial.
uint32_t TrialSeed(uint32_t planSeed, uint32_t trial) {
  uint64_t z = (uint64_t(planSeed) << 32 | trial) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return uint32_t(z ^ (z >> 31));
}

}  // namespace

PlannedShot ShotPlanner::Plan(const FrameState& state, const TableLayout& given, bool ballInHand) {
  TableLayout layout = given;
  FrameState playing = state;
  playing.striker = state.striker > 1 ? 0 : state.striker;
  // A free ball is taken from where the cue ball lies, not from hand.
  FrameState choosing = playing;
  choosing.freeBall = state.freeBall && !ballInHand;
  const uint32_t onMask = BallsOnMask(layout, state.target, choosing.freeBall);
  const bot::SkillLevel level = bot::LevelOf(skill_);
  // Leaves are judged for a player who strays at least as a top player does.
  const double sigma = bot::LevelOf(std::min(skill_, bot::kMaxSkill - 1)).aimSigmaDegrees * kPi / 180.0;

  if (ballInHand) {
    // The free point of the D from which the pots on are worth the most.
    static constexpr TablePoint kPlaces[] = {{120, 192}, {150, 150}, {150, 232}, {110, 170}, {110, 214},
                                             {140, 192}, {158, 170}, {158, 214}, {130, 140}, {130, 244}};
    double bestEase = -1.0;
    TablePoint best{-1, -1};
    for (const TablePoint p : kPlaces) {
      if (!BallTable::IsInD(p) || !IsPointFree(layout, p, table::kCueBall)) continue;
      layout[table::kCueBall] = BallPlacement{p.x, p.y, 1};
      const double ease = ::LeaveValue(layout, state.target, choosing.freeBall, sigma);
      if (ease > bestEase) {
        bestEase = ease;
        best = p;
      }
    }
    if (best.x < 0) {
      PlaceCueBallInD(layout);
    } else {
      layout[table::kCueBall] = BallPlacement{best.x, best.y, 1};
    }
  }
  const TablePoint cue{layout[table::kCueBall].x, layout[table::kCueBall].y};

  // A frame whose score has not moved for many of this player's turns is a
  // safety exchange that may never end by itself: the player grows bolder,
  // first valuing the opponent's chances less, then also splitting the balls
  // on with firm shots that change the table.
  const int32_t scoreSum = state.scores[0] + state.scores[1];
  quietPlans_ = scoreSum == lastScoreSum_ ? quietPlans_ + 1 : 0;
  lastScoreSum_ = scoreSum;
  const double boldness = std::clamp(double(quietPlans_ - kPatientPlans) / kPatientPlans, 0.0, 1.0);

  std::vector<ShotCandidate> trials = Candidates(choosing, layout);
  if (boldness > 0.0) {
    std::vector<ShotCandidate> firm;
    for (int i = 1; i < table::kBallCount; ++i) {
      if (!((onMask >> i) & 1u)) continue;
      const Vec obj = Pos(layout, i);
      if (!PathClear(layout, Vec{double(cue.x), double(cue.y)}, obj, table::kCueBall, i)) continue;
      // Full and half ball: a ball frozen to a cushion moves only when
      // struck across it.
      const Vec along = obj - Vec{double(cue.x), double(cue.y)};
      const double d = std::max(Length(along), 1.0);
      const Vec side{-along.y / d, along.x / d};
      for (const double offset : {0.0, 10.0, -10.0}) {
        for (const int power : {45, 70}) {
          firm.push_back({ShotAlong(cue, AngleTo(cue, obj + side * offset), power, 0), i, CandidateKind::Safety});
        }
      }
      if (firm.size() >= 12) break;
    }
    trials.insert(trials.begin(), firm.begin(), firm.end());
  }
  const size_t planned = size_t(std::count_if(trials.begin(), trials.end(),
                                              [](const ShotCandidate& c) { return c.kind != CandidateKind::Escape; }));
  // Then a spread of directions, for a snooker no image finds a way out of.
  std::uniform_real_distribution<double> anyAngle(-kPi, kPi);
  std::uniform_int_distribution<int> anyPower(20, 55);
  for (int n = 0; n < 6; ++n) {
    trials.push_back({ShotAlong(cue, anyAngle(rng_), anyPower(rng_), 0), -1, CandidateKind::Escape});
  }
  // Trials under error draw from their own seeds, taken here so that the
  // choice follows the planner's seed whatever the number of threads.
  const uint32_t planSeed = uint32_t(rng_());

  struct Tried {
    size_t trial;
    double score;
    bool pot;
    bool checked;
    bool legal;
  };
  std::vector<Tried> tried;
  PlannedShot best;
  best.cuePlace = cue;
  const auto rule = [&](const ShotParams& shot, ShotRuling& out) {
    const SimulatedShot sim = SimulateShot(layout, shot, kTrialSteps);
    best.simulations += 1;
    if (!sim.cameToRest) return false;
    out = referee_.RuleShot(playing, layout, sim.after, sim.outcome);
    return true;
  };
  const auto bestTried = [&]() -> Tried* {
    Tried* top = nullptr;
    for (Tried& t : tried) {
      if (!top || t.score > top->score) top = &t;
    }
    return top;
  };
  for (size_t n = 0; n < trials.size(); ++n) {
    // Pots and safeties within the budget; the escapes only when none of
    // those left anything better than a foul.
    if (n < planned && best.simulations >= maxSimulations_) n = planned;
    if (n >= planned && !tried.empty() && bestTried()->score > kGoodEnough) break;
    if (n >= trials.size()) break;
    ShotRuling r;
    if (!rule(trials[n].shot, r)) continue;
    tried.push_back({n, Evaluate(playing, layout, r, boldness, sigma), r.points > 0 && r.fouls == FOUL_NONE, false, r.fouls == FOUL_NONE});
  }
  // Nothing tried was legal, though the straight lines said a ball on was in
  // view: the ring of directions finds the ways that really meet one.
  if (!IsSnookered(layout, onMask) &&
      std::none_of(tried.begin(), tried.end(), [](const Tried& t) { return t.legal; })) {
    const size_t first = trials.size();
    AddScannedEscapes(trials, layout, onMask, cue);
    for (size_t n = first; n < trials.size(); ++n) {
      ShotRuling r;
      if (!rule(trials[n].shot, r)) continue;
      tried.push_back({n, Evaluate(playing, layout, r, boldness, sigma), false, false, r.fouls == FOUL_NONE});
    }
  }

  if (level.candidatesSampled > 0 && !tried.empty()) {
    // The best first-pass shots played again under the level's own errors (at
    // least a top player's, so that even a flawless player prefers robust
    // leaves): each is valued by its mean.
    std::vector<size_t> order(tried.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return tried[a].score > tried[b].score; });
    order.resize(std::min(order.size(), size_t(level.candidatesSampled)));
    const bot::SkillLevel error = bot::LevelOf(std::min(skill_, bot::kMaxSkill - 1));
    // A budget given by the caller bounds the trials under error as well.
    const int perCandidate = budgetGiven_ ? std::max(1, maxSimulations_ / int(order.size())) : level.samplesPerCandidate;
    const size_t samples = size_t(std::min(perCandidate, level.samplesPerCandidate));
    const size_t jobs = order.size() * samples;
    std::vector<double> values(jobs, 0.0);
    std::vector<uint8_t> pots(jobs, 0);
    std::atomic<size_t> next{0};
    const auto work = [&] {
      Referee referee([] { return uint8_t(0); });
      for (size_t job = next++; job < jobs; job = next++) {
        const ShotParams& shot = trials[tried[order[job / samples]].trial].shot;
        std::mt19937 rng(TrialSeed(planSeed, uint32_t(job)));
        std::normal_distribution<double> angleError(0.0, error.aimSigmaDegrees * kPi / 180.0);
        std::normal_distribution<double> powerError(1.0, error.powerSigma);
        ShotParams s = shot;
        const double angle = std::atan2(double(shot.aimY - cue.y), double(shot.aimX - cue.x)) + angleError(rng);
        const TablePoint aim = AimPointFor(cue, angle);
        s.aimX = aim.x;
        s.aimY = aim.y;
        s.power = std::clamp(int(std::lround(shot.power * powerError(rng))), 5, 100);
        const SimulatedShot sim = SimulateShot(layout, s, kTrialSteps);
        if (!sim.cameToRest) {
          values[job] = -20.0;  // a shot that will not stop is no plan
          continue;
        }
        const ShotRuling r = referee.RuleShot(playing, layout, sim.after, sim.outcome);
        values[job] = Evaluate(playing, layout, r, boldness, sigma);
        pots[job] = r.points > 0 && r.fouls == FOUL_NONE;
      }
    };
    const int threads = int(std::min<size_t>(size_t(threads_), jobs));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    best.simulations += int(jobs);
    std::vector<Tried> sampled;
    for (size_t c = 0; c < order.size(); ++c) {
      double sum = 0;
      int potted = 0;
      for (size_t k = 0; k < samples; ++k) {
        sum += values[c * samples + k];
        potted += pots[c * samples + k];
      }
      Tried t = tried[order[c]];
      t.score = sum / double(samples);
      t.checked = true;
      // A pot: the shot that was meant to pot, and mostly does.
      t.pot = t.pot && potted * 2 > int(samples);
      sampled.push_back(t);
    }
    tried = std::move(sampled);
  } else {
    // A pot that only just drops is a gamble: the best pots are played again
    // a hair to either side, and one that misses there is valued as the
    // likely miss it is.
    for (int checks = 0; checks < 3 && !tried.empty(); ++checks) {
      Tried* top = bestTried();
      if (!top->pot || top->checked) break;
      top->checked = true;
      const ShotParams& shot = trials[top->trial].shot;
      const double angle = std::atan2(double(shot.aimY - cue.y), double(shot.aimX - cue.x));
      for (const double delta : {kPotMargin, -kPotMargin}) {
        ShotParams nudged = shot;
        const TablePoint aim = AimPointFor(cue, angle + delta);
        nudged.aimX = aim.x;
        nudged.aimY = aim.y;
        ShotRuling r;
        if (!rule(nudged, r) || r.points == 0 || r.fouls != FOUL_NONE) {
          top->score -= kShakyPot;
          break;
        }
      }
    }
  }
  const bool found = !tried.empty();
  if (found) {
    const Tried& top = *bestTried();
    best.score = top.score;
    best.intended = trials[top.trial].shot;
    best.objectBall = trials[top.trial].ball;
    best.pot = top.pot;
  } else {
    // Nothing came to rest in the trial bound: a plain medium shot at the nearest ball on.
    int nearest = -1;
    double nearestDistance = 0;
    const Vec cueVec{double(cue.x), double(cue.y)};
    for (int i = 1; i < table::kBallCount; ++i) {
      if (!((onMask >> i) & 1u)) continue;
      const double d = Length(Pos(layout, i) - cueVec);
      if (nearest < 0 || d < nearestDistance) {
        nearest = i;
        nearestDistance = d;
      }
    }
    const double angle = nearest < 0 ? 0.0 : AngleTo(cue, Pos(layout, nearest));
    best.intended = ShotAlong(cue, angle, 30, 0);
    best.objectBall = nearest;
  }
  best.shot = WithError(best.intended, cue);
  return best;
}

int DefaultPlannerThreads() { return int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)); }
