// The shot a turn's clock plays: soft and plain, meeting a ball on first,
// along the player's aim when that does, and never into a ball not on.
#include <gtest/gtest.h>

#include "client/table/BallTable.h"
#include "client/table/ForcedShot.h"

namespace {

// The racked table with the cue ball at `cue`.
struct Layout {
  BallPlacement balls[table::kBallCount];
  explicit Layout(TablePoint cue) {
    BallTable t;
    t.Rack();
    t.SetCueBallPos(cue);
    t.balls[table::kCueBall].onTable = 1;
    t.GetPlacements(balls, table::kBallCount);
  }
};

constexpr uint32_t kReds = ((1u << table::kBallCount) - 1) & ~((1u << table::kFirstRed) - 1);

ShotOutcome Play(const Layout& l, const ShotParams& shot) {
  BallTable t;
  t.SetPlacements(l.balls, table::kBallCount);
  t.Strike(shot);
  while (t.Step()) {
  }
  return t.outcome;
}

TEST(ForcedShot, MeetsABallOnSoftlyWhereverThePointerRests) {
  // Reds on, the pointer resting on the blue, on the black, on the green,
  // or on the cue ball itself.
  const Layout l({300, 260});
  for (TablePoint aim : {TablePoint{370, 190}, TablePoint{690, 190}, TablePoint{160, 130}, TablePoint{300, 260}}) {
    SCOPED_TRACE(std::to_string(aim.x) + "," + std::to_string(aim.y));
    const ShotParams shot = ChooseForcedShot(l.balls, aim, kReds);
    EXPECT_EQ(shot.sideOffset, 0);
    EXPECT_EQ(shot.heightOffset, 0);
    EXPECT_EQ(shot.elevation, 0);
    EXPECT_LE(shot.power, 50);
    const ShotOutcome out = Play(l, shot);
    ASSERT_NE(out.firstHit, ShotOutcome::kNone);
    EXPECT_GE(out.firstHit, table::kFirstRed) << "first contact " << int(out.firstHit);
    for (size_t i = 0; i < PottedInUse(out); ++i) EXPECT_NE(out.potted[i], table::kCueBall);
  }
}

TEST(ForcedShot, KeepsTheAimWhenItMeetsABallOn) {
  const Layout l({300, 190});
  // Straight along the table's middle at the black: the blue is in the way,
  // so with the reds on the aim is left for a red.
  const ShotParams blocked = ChooseForcedShot(l.balls, {690, 190}, kReds);
  EXPECT_FALSE(blocked.aimX == 690 && blocked.aimY == 190);
  // With the blue and the pink the balls on, the same aim stands.
  const uint32_t colours = 1u << table::kBlue | 1u << table::kPink;
  const ShotParams kept = ChooseForcedShot(l.balls, {690, 190}, colours);
  EXPECT_EQ(kept.aimX, 690);
  EXPECT_EQ(kept.aimY, 190);
  EXPECT_EQ(Play(l, kept).firstHit, table::kBlue);
}

}  // namespace
