// The referee: each kind of shot as a row of a table, then the rules that
// need a layout of their own (free ball, re-spotting, the end of a frame).
#include <gtest/gtest.h>

#include <vector>

#include "client/net/RefereeEvent.h"
#include "client/net/TableSnapshot.h"
#include "client/table/BallTable.h"
#include "server/Referee.h"
#include "server/Respot.h"
#include "tests/server/RefereeTestLayouts.h"

namespace {

using namespace table;

// Checks the referee's rulings by handing it small hand-built tables and comparing what comes
// back. A shot goes in as the frame state, the layout before it, the layout after it and an
// outcome with the first ball hit; out comes a ruling with the next state, a corrected layout, an
// event mask, a phase and the points still to be had. The table of shots judges single strokes
// from a common starting state, while the tests of a break and of the re-spotted black feed one
// ruling's state into the next, so the order of their shots matters. Some rulings are also turned
// into snapshots, one of which is encoded and decoded again.
constexpr TablePoint kSpot(int ball) { return {kSpots[ball].x, kSpots[ball].y}; }

// Colours on their spots, three reds well away from them, cue ball in the open.
TableLayout RedsLayout() {
  // Only indices 7, 8 and 9 are reds here, so a row that pots a red must name one of these; any
  // other red index is already off the table.
  return LayoutOf({{kCueBall, {300, 300}}, {kBlack, kSpot(1)}, {kPink, kSpot(2)}, {kBlue, kSpot(3)},
                   {kBrown, kSpot(4)}, {kGreen, kSpot(5)}, {kYellow, kSpot(6)},
                   {7, {500, 300}}, {8, {600, 60}}, {9, {450, 350}}});
}

// The colours from `lowest` (a ball index 1..6) up to the black, no reds.
TableLayout ColoursLayout(int lowest) {
  // The cue ball stands at y 100, clear of the black, pink and blue, whose spots share y 190.
  TableLayout layout = LayoutOf({{kCueBall, {300, 100}}});
  // Indices run against the values: black is 1 and yellow is 6, so counting up from the black to
  // `lowest` leaves out the colours already cleared. kYellow gives all six, kPink just the black
  // and the pink.
  for (int c = kBlack; c <= lowest; ++c) layout[size_t(c)] = BallPlacement{kSpots[c].x, kSpots[c].y, 1};
  return layout;
}

// Seat 0 strikes with 10 points against 20, and five shots have been played. The unequal scores
// show which seat was credited: a red makes 11 to 20, a miss 10 to 24.
FrameState StateOf(uint8_t target, bool freeBall = false) {
  FrameState s = NewFrame(0);
  s.target = target;
  s.freeBall = freeBall;
  s.scores[0] = 10;
  s.scores[1] = 20;
  s.shotCount = 5;
  return s;
}

// The referee draws lots through the callable it is given, so a constant seat makes the draw after
// a level frame repeatable. The lambda copies `seat`, which would otherwise be gone once this
// function returns.
Referee FixedLot(uint8_t seat) {
  return Referee([seat] { return seat; });
}

// The rows fill this struct by position, so a field added or moved here must be added or moved in
// each row of ShotCases as well.
struct ShotCase {
  const char* name;
  uint8_t target;
  bool freeBall;
  TableLayout before;
  int firstHit;
  std::vector<int> potted;
  // What the referee must say.
  uint32_t fouls;
  // Added to the opponent's score; 0 in the rows without a foul.
  int32_t penalty;
  // Added to the striker's score; 0 in the foul rows, even where a red went down with the cue
  // ball.
  int32_t points;
  uint8_t nextStriker;
  uint8_t nextTarget;
  // Compared as a whole mask, so a bit too many fails the row just as a missing one does.
  int32_t events;
  // Compared only in the rows that score. A red reports 7 whichever red it was: the free ball row
  // that pots ball 8 still expects 7.
  uint8_t ballKind;
  uint8_t phase;
  std::vector<int> backOnSpot;  // colours that must be back on their own spots
};

constexpr int32_t kScored = EVENT_SHOW_VALUE | EVENT_STRIKER_CONTINUES;
constexpr int32_t kPasses = EVENT_0x002;
constexpr int32_t kMissed = EVENT_SHOW_VALUE | EVENT_0x010;
// An in-off takes the place of the wrong-ball event: the row with the black hit first and the cue
// ball potted sets both foul bits, yet expects this mask alone.
constexpr int32_t kInOff = EVENT_SHOW_VALUE | EVENT_0x020;
constexpr int32_t kWrongFirst = EVENT_SHOW_VALUE | EVENT_0x040;
constexpr int32_t kNotOnPotted = EVENT_SHOW_VALUE | EVENT_0x080;

// Penalties follow the dearest ball involved, with 4 as the least: a red hit when a colour is on
// costs 4, the blue hit first 5, and blue and black potted together 7, not 12. After a foul or a
// miss on a colour the target returns to red while reds remain.
std::vector<ShotCase> ShotCases() {
  const TableLayout reds = RedsLayout();
  return {
      // Reds.
      {"red potted", TARGET_RED, false, reds, 7, {7}, FOUL_NONE, 0, 1, 0, TARGET_ANY_COLOUR, kScored, 7, PHASE_AIMING, {}},
      {"two reds potted", TARGET_RED, false, reds, 7, {7, 9}, FOUL_NONE, 0, 2, 0, TARGET_ANY_COLOUR, kScored, 7, PHASE_AIMING, {}},
      {"red hit, nothing potted", TARGET_RED, false, reds, 8, {}, FOUL_NONE, 0, 0, 1, TARGET_RED, kPasses, 0, PHASE_AIMING, {}},
      {"no ball hit", TARGET_RED, false, reds, -1, {}, FOUL_NO_BALL_HIT, 4, 0, 1, TARGET_RED, kMissed, 0, PHASE_AIMING, {}},
      {"blue hit first", TARGET_RED, false, reds, kBlue, {}, FOUL_WRONG_BALL_FIRST, 5, 0, 1, TARGET_RED, kWrongFirst, 0, PHASE_AIMING, {}},
      {"red hit, pink potted", TARGET_RED, false, reds, 7, {kPink}, FOUL_BALL_NOT_ON_POTTED, 6, 0, 1, TARGET_RED, kNotOnPotted, 0, PHASE_AIMING, {kPink}},
      {"red and cue ball potted", TARGET_RED, false, reds, 7, {7, kCueBall}, FOUL_CUE_BALL_POTTED, 4, 0, 1, TARGET_RED, kInOff, 0, PHASE_BALL_IN_HAND, {}},
      {"black first then in-off", TARGET_RED, false, reds, kBlack, {kCueBall}, FOUL_WRONG_BALL_FIRST | FOUL_CUE_BALL_POTTED, 7, 0, 1, TARGET_RED, kInOff, 0, PHASE_BALL_IN_HAND, {}},
      {"black potted off a red with the blue", TARGET_RED, false, reds, 7, {kBlue, kBlack}, FOUL_BALL_NOT_ON_POTTED, 7, 0, 1, TARGET_RED, kNotOnPotted, 0, PHASE_AIMING, {kBlue, kBlack}},
      // Any colour after a red: the first ball hit is the nominated colour.
      {"blue nominated and potted", TARGET_ANY_COLOUR, false, reds, kBlue, {kBlue}, FOUL_NONE, 0, 5, 0, TARGET_RED, kScored, kBlue, PHASE_AIMING, {kBlue}},
      {"colour missed", TARGET_ANY_COLOUR, false, reds, kGreen, {}, FOUL_NONE, 0, 0, 1, TARGET_RED, kPasses, 0, PHASE_AIMING, {}},
      {"red hit when a colour is on", TARGET_ANY_COLOUR, false, reds, 7, {}, FOUL_WRONG_BALL_FIRST, 4, 0, 1, TARGET_RED, kWrongFirst, 0, PHASE_AIMING, {}},
      {"red potted when a colour is on", TARGET_ANY_COLOUR, false, reds, kGreen, {8}, FOUL_BALL_NOT_ON_POTTED, 4, 0, 1, TARGET_RED, kNotOnPotted, 0, PHASE_AIMING, {}},
      {"pink nominated, black potted", TARGET_ANY_COLOUR, false, reds, kPink, {kBlack}, FOUL_BALL_NOT_ON_POTTED, 7, 0, 1, TARGET_RED, kNotOnPotted, 0, PHASE_AIMING, {kBlack}},
      {"no colour hit", TARGET_ANY_COLOUR, false, reds, -1, {}, FOUL_NO_BALL_HIT, 4, 0, 1, TARGET_RED, kMissed, 0, PHASE_AIMING, {}},
      {"green after the last red", TARGET_ANY_COLOUR, false, ColoursLayout(kYellow), kGreen, {kGreen}, FOUL_NONE, 0, 3, 0, TARGET_YELLOW, kScored, kGreen, PHASE_AIMING, {kGreen}},
      // The colours in order.
      {"yellow taken in order", TARGET_YELLOW, false, ColoursLayout(kYellow), kYellow, {kYellow}, FOUL_NONE, 0, 2, 0, TARGET_GREEN, kScored, kYellow, PHASE_AIMING, {}},
      {"green hit before the yellow", TARGET_YELLOW, false, ColoursLayout(kYellow), kGreen, {}, FOUL_WRONG_BALL_FIRST, 4, 0, 1, TARGET_YELLOW, kWrongFirst, 0, PHASE_AIMING, {}},
      {"blue hit, pink potted", TARGET_BLUE, false, ColoursLayout(kBlue), kBlue, {kPink}, FOUL_BALL_NOT_ON_POTTED, 6, 0, 1, TARGET_BLUE, kNotOnPotted, 0, PHASE_AIMING, {kPink}},
      {"pink potted with an in-off", TARGET_PINK, false, ColoursLayout(kPink), kPink, {kPink, kCueBall}, FOUL_CUE_BALL_POTTED, 6, 0, 1, TARGET_PINK, kInOff, 0, PHASE_BALL_IN_HAND, {kPink}},
      // Free ball: the first ball hit stands in for the ball on.
      {"free ball potted among reds", TARGET_RED, true, reds, kBlue, {kBlue}, FOUL_NONE, 0, 1, 0, TARGET_ANY_COLOUR, kScored, kBlue, PHASE_AIMING, {kBlue}},
      {"free ball hit, red potted", TARGET_RED, true, reds, kBlue, {8}, FOUL_NONE, 0, 1, 0, TARGET_ANY_COLOUR, kScored, 7, PHASE_AIMING, {}},
      {"free ball and a red both count", TARGET_RED, true, reds, kBlue, {kBlue, 8}, FOUL_NONE, 0, 2, 0, TARGET_ANY_COLOUR, kScored, 7, PHASE_AIMING, {kBlue}},
      {"free ball scores as the yellow", TARGET_YELLOW, true, ColoursLayout(kYellow), kPink, {kPink}, FOUL_NONE, 0, 2, 0, TARGET_YELLOW, kScored, kPink, PHASE_AIMING, {kPink}},
      {"free ball and yellow: only the yellow", TARGET_YELLOW, true, ColoursLayout(kYellow), kPink, {kPink, kYellow}, FOUL_NONE, 0, 2, 0, TARGET_GREEN, kScored, kYellow, PHASE_AIMING, {kPink}},
      {"free ball hit, another colour potted", TARGET_RED, true, reds, kBlue, {kPink}, FOUL_BALL_NOT_ON_POTTED, 6, 0, 1, TARGET_RED, kNotOnPotted, 0, PHASE_AIMING, {kPink}},
  };
}

// Builds the table after each shot from the row, has it ruled, and checks first what holds for all
// rows, then what depends on a foul, a score or neither.
TEST(Referee, RulesEachKindOfShot) {
  const Referee referee = FixedLot(0);
  for (const ShotCase& c : ShotCases()) {
    SCOPED_TRACE(c.name);
    const FrameState state = StateOf(c.target, c.freeBall);
    std::vector<int> potted = c.potted;
    TableLayout after = c.before;
    // A default placement means off the table, which is how a potted ball looks in a layout.
    for (int b : potted) after[size_t(b)] = BallPlacement{};
    ShotOutcome outcome = OutcomeOf(c.firstHit, {});
    // OutcomeOf takes an initializer list and cannot accept the row's vector, so the potted balls
    // are appended here.
    for (int b : potted) outcome.potted[outcome.pottedCount++] = uint8_t(b);

    const ShotRuling r = referee.RuleShot(state, c.before, after, outcome);
    EXPECT_EQ(r.fouls, c.fouls);
    EXPECT_EQ(r.penalty, c.penalty);
    EXPECT_EQ(r.points, c.points);
    EXPECT_EQ(r.state.striker, c.nextStriker);
    EXPECT_EQ(r.state.target, c.nextTarget);
    EXPECT_EQ(r.events, c.events);
    EXPECT_EQ(r.phase, c.phase);
    // No row may settle the frame; the shots that do have their own tests below.
    EXPECT_FALSE(r.frameOver);
    EXPECT_EQ(r.state.shotCount, 6);
    // Covers two rules at once: a free ball lasts for one shot, and no foul in the table leaves
    // the opponent snookered. A new foul row needs a layout with an open path to the ball on, or
    // it fails here and on the event mask.
    EXPECT_FALSE(r.state.freeBall);
    // Points go to the striker, penalties to the opponent, never negative.
    EXPECT_EQ(r.state.scores[0], 10 + c.points);
    // For example, the pink potted off a red takes seat 1 from 20 to 26.
    EXPECT_EQ(r.state.scores[1], 20 + c.penalty);
    EXPECT_GE(r.eventValue, 0);
    if (c.fouls != FOUL_NONE) {
      EXPECT_EQ(r.eventValue, c.penalty);
      // The event names the seat that gains the points: the opponent after a foul, the striker
      // after a pot.
      EXPECT_EQ(r.eventSeat, 1);
      EXPECT_TRUE(r.state.concedeAllowed);
      // One shot counts as one foul, even when two foul bits are set.
      EXPECT_EQ(r.state.fouls[0], 1);
    } else if (c.points > 0) {
      EXPECT_EQ(r.eventValue, c.points);
      EXPECT_EQ(r.eventSeat, 0);
      EXPECT_EQ(r.ballKind, c.ballKind);
      EXPECT_FALSE(r.state.concedeAllowed);
    } else {
      EXPECT_EQ(r.state.potStreak, 0);
      EXPECT_FALSE(r.state.concedeAllowed);
    }
    // The yellow taken in order has an empty list because a colour potted in its turn is not
    // brought back; the free ball rows list the colour that stood in, since it does return.
    for (int colour : c.backOnSpot) {
      EXPECT_EQ(r.layout[size_t(colour)], (BallPlacement{kSpots[colour].x, kSpots[colour].y, 1})) << colour;
    }
    // Reds potted stay down, whatever the shot.
    for (int b : potted) {
      if (b >= kFirstRed) {
        EXPECT_EQ(r.layout[size_t(b)].onTable, 0) << b;
      }
    }
    // The cue ball is on the table for every next turn, in the D when in hand.
    ASSERT_EQ(r.layout[kCueBall].onTable, 1);
    // The layout handed in had the cue ball off the table, so this position can only come from the
    // referee.
    if (r.phase == PHASE_BALL_IN_HAND) {
      EXPECT_EQ(r.layout[kCueBall], (BallPlacement{120, 192, 1}));
    }
    EXPECT_TRUE(NoOverlap(r.layout));
    // The stored figure must match the state and layout that are returned, after the target has
    // moved on and the colours are back, not those that went in.
    EXPECT_EQ(r.pointsRemaining, Referee::PointsRemaining(r.state, r.layout));
  }
}

// One visit of three scoring shots and a closing safety. The break runs 1, 1 + 5 = 6, 6 + 2 = 8,
// while the streak counts balls: 1, 2, then 4 after the double red.
TEST(Referee, StreakAndBreakRunUntilTheVisitEnds) {
  const Referee referee = FixedLot(0);
  FrameState s = StateOf(TARGET_RED);
  TableLayout layout = RedsLayout();
  // Red, blue, two reds, then a safety.
  struct Shot {
    int firstHit;
    std::vector<int> potted;
    // `endedBreak` stays 0 while the visit goes on and gives the total, 8, on the shot that ends
    // it, when the other two fall back to 0.
    int32_t streak, breakTotal, endedBreak;
  } shots[] = {{7, {7}, 1, 1, 0}, {kBlue, {kBlue}, 2, 6, 0}, {8, {8, 9}, 4, 8, 0}, {kPink, {}, 0, 0, 8}};
  for (const Shot& shot : shots) {
    TableLayout after = layout;
    for (int b : shot.potted) after[size_t(b)] = BallPlacement{};
    // The outcome names no potted balls, so the expected pots can only be found by comparing
    // `layout` with `after`.
    ShotOutcome o = OutcomeOf(shot.firstHit, {});
    const ShotRuling r = referee.RuleShot(s, layout, after, o);
    EXPECT_EQ(r.fouls, FOUL_NONE) << shot.firstHit;
    EXPECT_EQ(r.state.potStreak, shot.streak) << shot.firstHit;
    EXPECT_EQ(r.state.breakTotal, shot.breakTotal) << shot.firstHit;
    EXPECT_EQ(r.endedBreak, shot.endedBreak) << shot.firstHit;
    // Taking over the ruled layout matters as much as the state: it has the blue back on its spot
    // for the next shot.
    s = r.state;
    layout = r.layout;
  }
  // 10 at the start plus the break of 8.
  EXPECT_EQ(s.scores[0], 18);
  EXPECT_EQ(s.striker, 1);
  EXPECT_EQ(s.target, TARGET_YELLOW);  // the last reds went down in the break
}

TEST(Referee, BreakStartsWithTheRackAndTheCueBallInTheD) {
  const ShotRuling r = FixedLot(0).StartFrame(1);
  EXPECT_EQ(r.phase, PHASE_BALL_IN_HAND);
  EXPECT_EQ(r.state.striker, 1);
  EXPECT_EQ(r.state.target, TARGET_RED);
  EXPECT_EQ(r.events, EVENT_GAME_STARTED);
  // Fifteen reds at 8 each, the red and a black after it, plus 27 for the colours: 120 + 27.
  EXPECT_EQ(r.pointsRemaining, 147);
  EXPECT_EQ(r.layout[kCueBall], (BallPlacement{120, 192, 1}));
  EXPECT_TRUE(BallTable::IsInD({r.layout[0].x, r.layout[0].y}));
  // Index 21 is the last red, so the rack is filled to its end.
  EXPECT_EQ(r.layout[21], (BallPlacement{567, 190, 1}));
}

// Each red left counts 8, and the colours on the table their own values. When a colour is due
// after a red, another 7 is added, because that red is already down but its colour is still to
// come.
TEST(Referee, PointsRemainingAndGiveUp) {
  FrameState s = StateOf(TARGET_RED);
  const TableLayout full = RackedLayout();
  EXPECT_EQ(Referee::PointsRemaining(s, full), 147);
  // One red down and a colour due: 14 reds, the colours, and the colour after the red.
  s.target = TARGET_ANY_COLOUR;
  // 112 + 27 + 7 = 146, one less than the full table, since the red has scored its point.
  EXPECT_EQ(Referee::PointsRemaining(s, Potting(full, {7})), 8 * 14 + 27 + 7);
  s.target = TARGET_BLACK;
  EXPECT_EQ(Referee::PointsRemaining(s, ColoursLayout(kBlack)), 7);
  s.target = TARGET_YELLOW;
  // 2 + 3 + 4 + 5 + 6 + 7.
  EXPECT_EQ(Referee::PointsRemaining(s, ColoursLayout(kYellow)), 27);

  struct Case {
    int32_t own, other;
    uint8_t seat;
    bool allowed;
  } cases[] = {
      {10, 50, 0, true},    // 10 + 27 < 50
      {23, 50, 0, false},   // 23 + 27 = 50: still a chance
      {10, 50, 1, false},   // not the striker
      {10, 50, 7, false},   // no such seat
  };
  for (const Case& c : cases) {
    // The target is still the yellow from the check above, so 27 points are left in each case.
    // `own` belongs to the striker, seat 0, whichever seat asks to give up.
    s.striker = 0;
    s.scores[0] = c.own;
    s.scores[1] = c.other;
    EXPECT_EQ(Referee::MayGiveUp(s, ColoursLayout(kYellow), c.seat), c.allowed) << c.own << " seat " << int(c.seat);
  }
}

// A pot or a foul on the last black ends the frame unless it leaves the scores level. The seven
// points go to the striker for a clean pot and to the opponent for a foul, and the higher total
// wins, so the in-off at 40 to 30 still leaves seat 0 ahead, 40 to 37.
TEST(Referee, FinalBlackEndsTheFrame) {
  const Referee referee = FixedLot(1);
  const TableLayout before = ColoursLayout(kBlack);
  struct Case {
    const char* name;
    int firstHit;
    std::vector<int> potted;
    // Scores before the shot. None of the pairs becomes level through the seven points, so the lot
    // plays no part here.
    int32_t score0, score1;
    uint8_t winner;
    int32_t final0, final1;
  } cases[] = {
      {"black potted by the leader", kBlack, {kBlack}, 40, 30, 0, 47, 30},
      {"black potted to win from behind", kBlack, {kBlack}, 30, 35, 0, 37, 35},
      {"in-off on the last black", kBlack, {kCueBall}, 40, 30, 0, 40, 37},
      {"last black missed altogether", -1, {}, 30, 40, 1, 30, 47},
      {"black and cue ball potted", kBlack, {kBlack, kCueBall}, 30, 20, 0, 30, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameState s = StateOf(TARGET_BLACK);
    s.scores[0] = c.score0;
    s.scores[1] = c.score1;
    TableLayout after = Potting(before, {});
    // When black and cue ball go down together, the foul outweighs the pot: 30 to 20 becomes 30 to
    // 27, not 37 to 20.
    for (int b : c.potted) after[size_t(b)] = BallPlacement{};
    ShotOutcome o = OutcomeOf(c.firstHit, {});
    const ShotRuling r = referee.RuleShot(s, before, after, o);
    EXPECT_TRUE(r.frameOver);
    EXPECT_FALSE(r.blackRespotted);
    EXPECT_EQ(r.phase, PHASE_GAME_OVER);
    EXPECT_EQ(r.winner, c.winner);
    EXPECT_EQ(r.state.scores[0], c.final0);
    EXPECT_EQ(r.state.scores[1], c.final1);

    const TableSnapshot snap = RulingSnapshot(r);
    EXPECT_EQ(snap.result.winner, c.winner);
    // With two seats, 1 minus the winner is the loser.
    EXPECT_EQ(snap.result.other, 1 - c.winner);
    EXPECT_EQ(snap.result.endKind, END_WIN);
    EXPECT_EQ(snap.scores[0], c.final0);
    EXPECT_EQ(snap.scores[1], c.final1);
  }
}

// Four steps in a fixed order: the pot that levels the scores, the draw, a safety by the drawn
// seat, and a miss by the other. Each ruling starts from the state of the one before.
TEST(Referee, LevelFrameRestartsOnTheBlackThenTheNextScoreDecides) {
  const Referee referee = FixedLot(1);
  const TableLayout before = ColoursLayout(kBlack);
  FrameState s = StateOf(TARGET_BLACK);
  s.scores[0] = 53;
  s.scores[1] = 60;
  // 53 + 7 = 60 makes the frame level, so the black comes back instead of the frame ending.
  const ShotRuling level = referee.RuleShot(s, before, Potting(before, {kBlack}), OutcomeOf(kBlack, {kBlack}));
  EXPECT_FALSE(level.frameOver);
  EXPECT_TRUE(level.blackRespotted);
  EXPECT_EQ(level.state.scores[0], 60);
  EXPECT_EQ(level.phase, PHASE_BALL_IN_HAND);
  EXPECT_EQ(level.state.striker, 1);  // drawn by lot
  EXPECT_EQ(level.state.target, TARGET_BLACK);
  EXPECT_TRUE(level.events & EVENT_0x002);
  // The striker potted the black, yet does not simply play on; the lot names the next seat.
  EXPECT_FALSE(level.events & EVENT_STRIKER_CONTINUES);
  EXPECT_EQ(level.layout[kBlack], (BallPlacement{690, 190, 1}));
  EXPECT_EQ(level.layout[kCueBall], (BallPlacement{120, 192, 1}));
  EXPECT_EQ(level.pointsRemaining, 7);

  // A safety on the re-spotted black changes nothing; the foul that follows decides.
  TableLayout black = level.layout;
  // Takes the cue ball out of hand to an open position, as if the drawn seat had placed and played
  // it.
  black[kCueBall] = BallPlacement{400, 100, 1};
  const ShotRuling safety = referee.RuleShot(level.state, black, black, OutcomeOf(kBlack, {}));
  EXPECT_FALSE(safety.frameOver);
  // Seat 1 played the safety, so the turn passes to seat 0, whose miss then gives 7 points to seat
  // 1: 60 + 7 = 67.
  EXPECT_EQ(safety.state.striker, 0);
  EXPECT_EQ(safety.state.target, TARGET_BLACK);
  const ShotRuling foul = referee.RuleShot(safety.state, black, black, OutcomeOf(-1, {}));
  EXPECT_TRUE(foul.frameOver);
  EXPECT_EQ(foul.winner, 1);
  EXPECT_EQ(foul.state.scores[1], 67);
}

TEST(Referee, FoulThatSnookersGivesAFreeBall) {
  // The only red hides behind the pink; a miss by seat 0 leaves seat 1 snookered.
  TableLayout before = LayoutOf({{kCueBall, {400, 190}}, {kBlack, kSpot(1)}, {kPink, kSpot(2)},
                                  {kBlue, {300, 60}}, {kBrown, kSpot(4)}, {kGreen, kSpot(5)}, {kYellow, kSpot(6)},
                                  {7, {600, 190}}});
  const Referee referee = FixedLot(0);
  // The same layout serves as before and after, because a shot that hits nothing leaves the
  // snooker in place. Cue ball, pink and red all lie on y 190, with the pink at 545 between 400
  // and 600.
  const ShotRuling r = referee.RuleShot(StateOf(TARGET_RED), before, before, OutcomeOf(-1, {}));
  EXPECT_TRUE(r.state.freeBall);
  // The free ball event replaces the one for a miss; compare kMissed, which the same foul gives
  // when the opponent has an open shot.
  EXPECT_EQ(r.events, EVENT_SHOW_VALUE | EVENT_0x200);
  EXPECT_EQ(r.eventValue, 4);
  EXPECT_EQ(r.phase, PHASE_AIMING);

  // The same foul with the cue ball in the pocket: in hand, so no free ball.
  TableLayout inOff = before;
  inOff[kCueBall] = BallPlacement{};
  const ShotRuling inHand = referee.RuleShot(StateOf(TARGET_RED), before, inOff, OutcomeOf(7, {kCueBall}));
  EXPECT_FALSE(inHand.state.freeBall);
  EXPECT_EQ(inHand.phase, PHASE_BALL_IN_HAND);

  // Handing the shot back makes the free ball lapse.
  const ShotRuling conceded = referee.RuleConcede(r.state, r.layout, false);
  // Seat 0 committed the foul and must play again. The event names seat 1, which handed the shot
  // back, and the right to do so is used up.
  EXPECT_EQ(conceded.state.striker, 0);
  EXPECT_FALSE(conceded.state.freeBall);
  EXPECT_FALSE(conceded.state.concedeAllowed);
  EXPECT_EQ(conceded.events, EVENT_CONCEDE);
  EXPECT_EQ(conceded.eventSeat, 1);
  EXPECT_EQ(conceded.phase, PHASE_AIMING);
  EXPECT_EQ(conceded.state.target, TARGET_RED);
  EXPECT_EQ(conceded.layout, r.layout);
}

// No shot is played, so the ruling rests on state and layout alone. A red or a free choice of
// colour costs the minimum of 4, the pink its 6.
TEST(Referee, TimeFoulCostsTheBallOnsValue) {
  const Referee referee = FixedLot(0);
  struct Case {
    uint8_t target;
    TableLayout layout;
    // A cue ball in hand stays in hand for the opponent, which is why the phase follows this flag.
    bool inHand;
    int32_t penalty;
    uint8_t phase;
  } cases[] = {
      {TARGET_RED, RedsLayout(), false, 4, PHASE_AIMING},
      {TARGET_ANY_COLOUR, RedsLayout(), false, 4, PHASE_AIMING},
      {TARGET_PINK, ColoursLayout(kPink), false, 6, PHASE_AIMING},
      {TARGET_RED, RedsLayout(), true, 4, PHASE_BALL_IN_HAND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.target));
    const ShotRuling r = referee.RuleTimeFoul(StateOf(c.target), c.layout, c.inHand);
    EXPECT_EQ(r.fouls, FOUL_TIME);
    EXPECT_EQ(r.penalty, c.penalty);
    EXPECT_EQ(r.state.scores[1], 20 + c.penalty);
    EXPECT_EQ(r.state.striker, 1);
    EXPECT_EQ(r.phase, c.phase);
    EXPECT_EQ(r.events, EVENT_SHOW_VALUE | EVENT_0x100);
    // Running out of time counts as a shot in the frame's total: 5 becomes 6.
    EXPECT_EQ(r.state.shotCount, 6);
    EXPECT_TRUE(r.state.concedeAllowed);
    EXPECT_EQ(r.layout[kCueBall].onTable, 1);
  }
  // On the final black the time foul decides the frame.
  FrameState s = StateOf(TARGET_BLACK);
  // 10 to 20 becomes 10 to 27, so seat 1 wins.
  const ShotRuling last = referee.RuleTimeFoul(s, ColoursLayout(kBlack), false);
  EXPECT_TRUE(last.frameOver);
  EXPECT_EQ(last.winner, 1);
}

TEST(Referee, MalformedOutcomeIsNoBallHit) {
  // An index past the last ball, or a ball that was not on the table, hit nothing.
  const Referee referee = FixedLot(0);
  const TableLayout before = RedsLayout();
  // In turn: the cue ball itself, one past the last index of 21, a value far beyond it, and a real
  // red that RedsLayout leaves off the table.
  for (int firstHit : {0, 22, 200, 10}) {
    const ShotRuling r = referee.RuleShot(StateOf(TARGET_RED), before, before, OutcomeOf(firstHit, {}));
    EXPECT_EQ(r.fouls, FOUL_NO_BALL_HIT) << firstHit;
  }
  // A striker seat out of range is ruled as seat 0 rather than read past the scores.
  FrameState s = StateOf(TARGET_RED);
  s.striker = 9;
  const ShotRuling r = referee.RuleShot(s, before, before, OutcomeOf(-1, {}));
  EXPECT_EQ(r.state.striker, 1);
  // Seat 0 is charged for the miss, so seat 1 gets 20 + 4.
  EXPECT_EQ(r.state.scores[1], 24);
}

// Follows a potted red from ruling to snapshot to bytes and back, then checks that a finished
// frame gives a longer body.
TEST(Referee, SnapshotCarriesTheRuling) {
  const Referee referee = FixedLot(0);
  const TableLayout before = RedsLayout();
  const ShotRuling r = referee.RuleShot(StateOf(TARGET_RED), before, Potting(before, {7}), OutcomeOf(7, {7}));
  const TableSnapshot s = RulingSnapshot(r);
  const std::vector<uint8_t> body = EncodeTableSnapshot(s);
  EXPECT_EQ(body.size(), 308u);
  // The record carries its own length, which must agree with the number of bytes encoded.
  EXPECT_EQ(s.recordSize, 308);
  TableSnapshot decoded;
  ASSERT_TRUE(DecodeTableSnapshot(body.data(), body.size(), decoded));
  EXPECT_EQ(decoded, s);
  EXPECT_EQ(decoded.phase, PHASE_AIMING);
  // Counts the ball slots, not the balls in play: nine are left on this table.
  EXPECT_EQ(decoded.ballCount, 22);
  EXPECT_EQ(decoded.placements[7], BallPlacement{});
  EXPECT_EQ(decoded.target, TARGET_ANY_COLOUR);
  EXPECT_EQ(decoded.scores[0], 11);
  EXPECT_EQ(decoded.shotCount, 6);
  EXPECT_EQ(decoded.potStreak, 1);
  EXPECT_EQ(decoded.events, EVENT_SHOW_VALUE | EVENT_STRIKER_CONTINUES);
  EXPECT_EQ(decoded.ballKind, 7);
  EXPECT_EQ(decoded.eventValue, 1);
  // Two reds at 8, the colours at 27 and 7 for the colour now due: 50.
  EXPECT_EQ(decoded.pointsRemaining, 2 * 8 + 27 + 7);

  FrameState last = StateOf(TARGET_BLACK);
  const TableLayout black = ColoursLayout(kBlack);
  const ShotRuling over = referee.RuleShot(last, black, Potting(black, {kBlack}), OutcomeOf(kBlack, {kBlack}));
  // The pot makes it 17 to 20, not level, so the frame is over and the body is 20 bytes longer
  // than during play.
  EXPECT_EQ(EncodeTableSnapshot(RulingSnapshot(over)).size(), 328u);
}

}  // namespace
