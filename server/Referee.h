#pragma once
// The snooker referee of a table: rules each shot from the frame state, the
// layout the shot started from and the server's own simulation of it, and says
// what the next snapshot announces. It holds no frame state of its own; the
// only thing it keeps is how it draws lots (the restart on a level black).
//
// Fouls score max(4, value of the ball on, of the ball hit first, of every
// ball wrongly potted) for the opponent; the announced value is always that
// positive number credited to the non-offender, because the client refuses a
// negative one.
#include <cstdint>
#include <functional>

#include "client/net/TableSnapshot.h"
#include "client/table/ShotOutcome.h"
#include "server/FrameState.h"
#include "server/TableLayout.h"

// Foul kinds of one shot, as flags; several can apply at once.
enum FoulKind : uint32_t {
  FOUL_NONE = 0,
  FOUL_NO_BALL_HIT = 1u << 0,       // the cue ball touched no ball
  FOUL_WRONG_BALL_FIRST = 1u << 1,  // the first ball touched was not on
  FOUL_BALL_NOT_ON_POTTED = 1u << 2,
  FOUL_CUE_BALL_POTTED = 1u << 3,   // in-off
  FOUL_TIME = 1u << 4,              // the striker's time ran out (server back-stop)
};

// The referee's decision after a shot (or at the start of a frame, or on a
// time foul or a concede): the state and layout of the next snapshot and what
// it announces.
struct ShotRuling {
  FrameState state;          // the frame after the ruling (striker, target, scores ...)
  TableLayout layout;        // balls after re-spotting; the cue ball is in the D when in hand
  uint8_t phase = PHASE_AIMING;  // PHASE_BALL_IN_HAND, PHASE_AIMING or PHASE_GAME_OVER

  int32_t events = 0;        // RefereeEvent bits
  uint8_t eventSeat = 0;     // seat credited with eventValue (bit 0x004), or the conceder (0x400)
  uint8_t ballKind = 0;      // 1..7 with bit 0x008: the ball potted (7 for reds)
  int32_t eventValue = 0;    // points scored or the penalty, never negative

  uint32_t fouls = FOUL_NONE;  // FoulKind flags of the shot
  int32_t penalty = 0;         // points given to the opponent, 0 without a foul
  int32_t points = 0;          // points the striker scored with the shot
  int32_t endedBreak = 0;      // the visit that ended with this ruling, 0 while it goes on
  uint8_t endedBreakSeat = 0;  // whose visit endedBreak was
  bool blackRespotted = false; // the frame was level: restarted on the black ("黑球重置")
  bool frameOver = false;      // the frame is decided: phase 6
  uint8_t winner = 0;          // with frameOver: the seat with the higher score
  int32_t pointsRemaining = 0; // what the next snapshot announces as points on the table
};

class Referee {
 public:
  // drawLot answers 0 or 1; it picks the striker when a level frame restarts
  // on the black. Without one a random device is used.
  explicit Referee(std::function<uint8_t()> drawLot = {});

  // The break: full rack, cue ball in the D, breaker in hand, bit 0x001.
  ShotRuling StartFrame(uint8_t breaker) const;

  // One shot: state is the frame before the shot, before the layout it was
  // played from (cue ball where it was struck), after and outcome the
  // server's simulation of it. Inputs are checked: a ball index out of range
  // in the outcome counts as no ball, and positions are only compared.
  ShotRuling RuleShot(const FrameState& state, const TableLayout& before, const TableLayout& after,
                      const ShotOutcome& outcome) const;

  // The striker's time ran out (server back-stop): a foul with penalty
  // max(4, value of the ball on), the turn passes on an unchanged layout.
  // ballInHand: the cue ball was still to be placed, so the opponent gets it in hand too.
  ShotRuling RuleTimeFoul(const FrameState& state, const TableLayout& layout, bool ballInHand) const;

  // The striker hands the shot back to the offender after a foul: same
  // layout and ball on, no free ball, bit 0x400 about the conceder. The
  // phase stays as it was (ballInHand: 3, else 4).
  ShotRuling RuleConcede(const FrameState& state, const TableLayout& layout, bool ballInHand) const;

  // The give-up check, with the same numbers the snapshot announced: the
  // striker's score plus the points remaining is below the opponent's.
  static bool MayGiveUp(const FrameState& state, const TableLayout& layout, uint8_t seat);

  // Most the striker can still score: 8 per red plus the colours on the
  // table, plus 7 while any colour may be played after a red.
  static int32_t PointsRemaining(const FrameState& state, const TableLayout& layout);

 private:
  // Ends the frame on the higher score, or restarts a level one on the black.
  void DecideFrame(ShotRuling& ruling) const;

  std::function<uint8_t()> drawLot_;
};

// The snapshot (message 24) announcing a ruling: phase 3, 4 or 6 with every
// frame field. A phase-6 result names the winner and end kind 0; its four
// values come from the players' statistics, which the server keeps.
TableSnapshot RulingSnapshot(const ShotRuling& ruling);
