/*
 * Guards and converts the snapshots the bot plays from. The range check belongs before the
 * conversions, which copy fields without looking at them again. The reach test stands apart: it
 * checks its own seat argument and reads only scores and points remaining.
 */
#include "tools/bot/TurnSnapshot.h"

#include "client/net/GamePhase.h"
#include "client/net/RefereeEvent.h"
#include "client/net/TargetBall.h"
#include "client/table/TableGeometry.h"

namespace {

// A ball on the table lies past a cushion line only into a pocket's mouth; a
// potted one rests where it dropped, never far off the table.
constexpr int32_t kPocketDepth = 30;
constexpr int32_t kOffTableReach = 200;

bool Within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool PlacementFits(const BallPlacement& b) {
  // The flag sets the margin: x = -31 is refused for a ball on the table but accepted for a potted
  // one, which may lie as far out as -200. A flag other than 0 or 1 is refused on the next line,
  // whatever margin it got here.
  const int32_t reach = b.onTable == 0 ? kOffTableReach : kPocketDepth;
  if (b.onTable != 0 && b.onTable != 1) return false;
  return Within(b.x, -reach, table::kTableWidth + reach) && Within(b.y, -reach, table::kTableHeight + reach);
}

bool KnownTarget(uint8_t t) { return (t >= TARGET_BLACK && t <= TARGET_RED) || t == TARGET_ANY_COLOUR; }

}  // namespace

bool TurnSnapshotFits(const TableSnapshot& s) {
  if (s.phase < PHASE_BALL_IN_HAND || s.phase > PHASE_GAME_OVER) return false;
  if (s.ballCount != SNAPSHOT_MAX_BALLS) return false;
  for (const BallPlacement& b : s.placements) {
    if (!PlacementFits(b)) return false;
  }
  if (s.striker > 1 || !KnownTarget(s.target)) return false;
  for (const int32_t score : s.scores) {
    if (!Within(score, 0, kBotMaxScore)) return false;
  }
  return Within(s.shotCount, 0, kBotMaxShots) && Within(s.pointsRemaining, 0, kBotMaxPointsRemaining);
}

FrameState FrameStateOf(const TableSnapshot& s, int seat) {
  FrameState state;
  state.striker = uint8_t(seat == 1 ? 1 : 0);
  state.target = s.target;
  // The event bit counts only while aiming; with the ball in hand the state carries no free ball
  // even if the bit is set.
  state.freeBall = s.phase == PHASE_AIMING && (s.events & EVENT_0x200) != 0;
  state.scores[0] = s.scores[0];
  state.scores[1] = s.scores[1];
  state.shotCount = s.shotCount;
  return state;
}

TableLayout LayoutOf(const TableSnapshot& s) {
  TableLayout layout{};
  for (size_t i = 0; i < layout.size(); ++i) layout[i] = s.placements[i];
  return layout;
}

bool FrameBeyondReach(const TableSnapshot& s, int seat) {
  if (seat != 0 && seat != 1) return false;
  // A tie is still within reach: 40 points with 27 remaining against 67 gives false, against 68
  // true.
  const int64_t own = int64_t(s.scores[seat]) + int64_t(s.pointsRemaining);
  return own < int64_t(s.scores[1 - seat]);
}
