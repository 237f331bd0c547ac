#include "server/Referee.h"

#include <algorithm>
#include <random>

#include "client/net/RefereeEvent.h"
#include "client/table/BallTable.h"
#include "server/Respot.h"
#include "server/Snookered.h"

namespace {

constexpr int32_t kMinPenalty = 4;
constexpr int32_t kNoColourNominated = 4;  // the ball on's value when a colour was due but none was hit
constexpr int32_t kColourAfterRed = 7;     // most a colour after a red can still score

bool IsRed(int ball) { return ball >= table::kFirstRed && ball < table::kBallCount; }
bool IsColour(int ball) { return ball >= table::kBlack && ball <= table::kYellow; }
int32_t Value(int ball) { return BallTable::BallValue(ball); }
uint32_t Bit(int ball) { return 1u << ball; }

uint32_t RedsOn(const TableLayout& layout) {
  uint32_t mask = 0;
  for (int i = table::kFirstRed; i < table::kBallCount; ++i) {
    if (OnTable(layout, i)) mask |= Bit(i);
  }
  return mask;
}

int ObjectBallsOn(const TableLayout& layout) {
  int n = 0;
  for (int i = 1; i < table::kBallCount; ++i) n += OnTable(layout, i) ? 1 : 0;
  return n;
}

// The ball on for a player coming to the table: a red while reds remain,
// else the lowest-valued colour still on the table.
uint8_t TurnTarget(const TableLayout& layout) {
  if (RedsOn(layout) != 0) return TARGET_RED;
  for (int c = table::kYellow; c >= table::kBlack; --c) {
    if (OnTable(layout, c)) return uint8_t(c);
  }
  return TARGET_BLACK;
}

// A target code the referee can rule on; anything else is replaced by the
// ball on a new visit would have.
uint8_t KnownTarget(uint8_t target, const TableLayout& layout) {
  if (target == TARGET_RED && RedsOn(layout) != 0) return target;
  if (target == TARGET_ANY_COLOUR) return target;
  if (target >= TARGET_BLACK && target <= TARGET_YELLOW && OnTable(layout, target)) return target;
  return TurnTarget(layout);
}

// Balls that are on for the target when nothing has been hit yet.
uint32_t BallsOn(uint8_t target, const TableLayout& layout) {
  if (target == TARGET_RED) return RedsOn(layout);
  if (target == TARGET_ANY_COLOUR) {
    uint32_t mask = 0;
    for (int c = table::kBlack; c <= table::kYellow; ++c) mask |= OnTable(layout, c) ? Bit(c) : 0;
    return mask;
  }
  return Bit(target);
}

// The final black: only the black is left and it is the ball on.
bool OnFinalBlack(uint8_t target, const TableLayout& layout) {
  return target == TARGET_BLACK && OnTable(layout, table::kBlack) && ObjectBallsOn(layout) == 1;
}

// One announce bit per snapshot: the most serious kind the shot committed.
int32_t FoulEvent(uint32_t fouls) {
  if (fouls & FOUL_TIME) return EVENT_0x100;
  if (fouls & FOUL_CUE_BALL_POTTED) return EVENT_0x020;
  if (fouls & FOUL_BALL_NOT_ON_POTTED) return EVENT_0x080;
  if (fouls & FOUL_WRONG_BALL_FIRST) return EVENT_0x040;
  return EVENT_0x010;
}

uint8_t Other(uint8_t seat) { return seat == 0 ? 1 : 0; }

void EndVisit(ShotRuling& r, uint8_t seat) {
  r.endedBreak = r.state.breakTotal;
  r.endedBreakSeat = seat;
  r.state.breakTotal = 0;
  r.state.potStreak = 0;
}

// Hands the table to the opponent after a foul worth `penalty`: the points,
// the ball on, ball in hand or a free ball, and the announcement.
void AwardFoul(ShotRuling& r, uint8_t offender, uint32_t fouls, int32_t penalty) {
  const uint8_t next = Other(offender);
  r.fouls = fouls;
  r.penalty = penalty;
  r.state.scores[next] += penalty;
  r.state.fouls[offender] += 1;
  EndVisit(r, offender);
  r.state.striker = next;
  r.state.target = TurnTarget(r.layout);
  r.state.concedeAllowed = true;
  r.state.freeBall = false;
  if (!OnTable(r.layout, table::kCueBall)) {
    PlaceCueBallInD(r.layout);
    r.phase = PHASE_BALL_IN_HAND;  // no free ball with the cue ball in hand
  } else {
    r.phase = PHASE_AIMING;
    r.state.freeBall = IsSnookered(r.layout, BallsOn(r.state.target, r.layout));
  }
  r.events = EVENT_SHOW_VALUE | (r.state.freeBall ? EVENT_0x200 : FoulEvent(fouls));
  r.eventSeat = next;
  r.eventValue = penalty;
}

}  // namespace

Referee::Referee(std::function<uint8_t()> drawLot) : drawLot_(std::move(drawLot)) {
  if (!drawLot_) {
    drawLot_ = [] {
      static std::random_device device;
      return uint8_t(device() & 1u);
    };
  }
}

int32_t Referee::PointsRemaining(const FrameState& state, const TableLayout& layout) {
  int32_t points = 0;
  for (int i = 1; i < table::kBallCount; ++i) {
    if (OnTable(layout, i)) points += IsRed(i) ? kColourAfterRed + 1 : Value(i);
  }
  if (state.target == TARGET_ANY_COLOUR) points += kColourAfterRed;
  return points;
}

bool Referee::MayGiveUp(const FrameState& state, const TableLayout& layout, uint8_t seat) {
  if (seat > 1 || seat != state.striker) return false;
  return state.scores[seat] + PointsRemaining(state, layout) < state.scores[Other(seat)];
}

void Referee::DecideFrame(ShotRuling& r) const {
  if (r.state.scores[0] == r.state.scores[1]) {
    // Level after the last black: the black goes back on its spot alone,
    // the cue ball in hand for a striker drawn by lot, and the next score
    // or foul decides.
    r.frameOver = false;
    r.blackRespotted = true;
    r.state.blackRespotted = true;
    for (int i = 1; i < table::kBallCount; ++i) r.layout[size_t(i)] = BallPlacement{};
    RespotColour(r.layout, table::kBlack);
    PlaceCueBallInD(r.layout);
    r.state.breakTotal = 0;
    r.state.potStreak = 0;
    r.state.striker = drawLot_() & 1u;
    r.state.target = TARGET_BLACK;
    r.state.freeBall = false;
    r.state.concedeAllowed = false;
    r.phase = PHASE_BALL_IN_HAND;
    // The points just scored still rise; the announcement is the restart.
    r.events = (r.events & EVENT_SHOW_VALUE) | EVENT_0x002;
    return;
  }
  r.phase = PHASE_GAME_OVER;
  r.winner = r.state.scores[0] > r.state.scores[1] ? 0 : 1;
  r.state.freeBall = false;
  r.state.concedeAllowed = false;
}

ShotRuling Referee::StartFrame(uint8_t breaker) const {
  ShotRuling r;
  r.state = NewFrame(breaker);
  r.layout = RackedLayout();
  PlaceCueBallInD(r.layout);
  r.phase = PHASE_BALL_IN_HAND;
  r.events = EVENT_GAME_STARTED;
  r.eventSeat = r.state.striker;
  r.pointsRemaining = PointsRemaining(r.state, r.layout);
  return r;
}

ShotRuling Referee::RuleShot(const FrameState& state, const TableLayout& before, const TableLayout& after,
                             const ShotOutcome& outcome) const {
  ShotRuling r;
  r.state = state;
  r.state.striker = state.striker > 1 ? 0 : state.striker;
  r.state.shotCount += 1;
  r.layout = after;
  const uint8_t striker = r.state.striker;
  const uint8_t target = KnownTarget(state.target, before);
  r.state.target = target;

  // What dropped: on the table before the shot and off it after. The outcome's
  // list says the same for the server's own simulation; the layouts cannot
  // name a ball twice or one that was already down.
  uint32_t potted = 0;
  for (int i = 0; i < table::kBallCount; ++i) {
    if (OnTable(before, i) && !OnTable(after, i)) potted |= Bit(i);
  }
  int firstHit = outcome.firstHit;
  if (firstHit < 1 || firstHit >= table::kBallCount || !OnTable(before, firstHit)) firstHit = -1;

  // The ball on for this shot, with the nominated colour (any colour after a
  // red: the first ball hit) and the free ball (after a snookering foul: the
  // first ball hit when it is not on).
  uint32_t on = BallsOn(target, before);
  int32_t onValue = target == TARGET_RED ? 1 : Value(target);
  int nominated = -1;
  if (target == TARGET_ANY_COLOUR) {
    on = 0;
    onValue = kNoColourNominated;
    if (firstHit > 0 && IsColour(firstHit)) {
      nominated = firstHit;
      on = Bit(firstHit);
      onValue = Value(firstHit);
    }
  }
  int freeBall = -1;
  if (state.freeBall && firstHit > 0 && !(on & Bit(firstHit))) freeBall = firstHit;
  const uint32_t allowed = on | (freeBall > 0 ? Bit(freeBall) : 0);

  uint32_t fouls = FOUL_NONE;
  int32_t penalty = std::max(kMinPenalty, onValue);
  if (firstHit < 0) {
    fouls |= FOUL_NO_BALL_HIT;
  } else if (!(allowed & Bit(firstHit))) {
    fouls |= FOUL_WRONG_BALL_FIRST;
    penalty = std::max(penalty, Value(firstHit));
  }
  if (potted & Bit(table::kCueBall)) fouls |= FOUL_CUE_BALL_POTTED;
  for (int i = 1; i < table::kBallCount; ++i) {
    if ((potted & Bit(i)) && !(allowed & Bit(i))) {
      fouls |= FOUL_BALL_NOT_ON_POTTED;
      penalty = std::max(penalty, Value(i));
    }
  }

  const bool finalBlack = OnFinalBlack(target, before);
  if (fouls != FOUL_NONE) {
    // Reds stay down; every colour potted in a foul comes back (the final
    // black ends the frame instead).
    if (!finalBlack) {
      for (int c = table::kBlack; c <= table::kYellow; ++c) {
        if (potted & Bit(c)) RespotColour(r.layout, c);
      }
    }
    AwardFoul(r, striker, fouls, penalty);
    r.frameOver = finalBlack;
  } else {
    // A legal shot: what scores. With reds on, every red (and the free ball)
    // is worth one; a colour on scores its value, and in the colour sequence
    // a free ball scores as the colour on, unless that colour dropped too.
    int32_t points = 0;
    int32_t counted = 0;
    uint8_t kind = 0;
    if (target == TARGET_RED) {
      for (int i = 1; i < table::kBallCount; ++i) {
        if (potted & allowed & Bit(i)) {
          points += 1;
          counted += 1;
          if (IsRed(i) || kind == 0) kind = uint8_t(std::min(i, int(table::kFirstRed)));
        }
      }
    } else if (target == TARGET_ANY_COLOUR) {
      if (nominated > 0 && (potted & Bit(nominated))) {
        points = Value(nominated);
        counted = 1;
        kind = uint8_t(nominated);
      }
    } else if (potted & Bit(target)) {
      points = Value(target);
      counted = 1;
      kind = target;
    } else if (freeBall > 0 && (potted & Bit(freeBall))) {
      points = Value(target);
      counted = 1;
      kind = uint8_t(freeBall);
    }

    r.state.freeBall = false;
    r.state.concedeAllowed = false;
    r.phase = PHASE_AIMING;
    if (points > 0) {
      // Colours come back except the one taken in sequence.
      for (int c = table::kBlack; c <= table::kYellow; ++c) {
        if ((potted & Bit(c)) && !(r.state.InColourSequence() && c == target)) RespotColour(r.layout, c);
      }
      r.points = points;
      r.state.scores[striker] += points;
      r.state.potStreak += counted;
      r.state.breakTotal += points;
      if (target == TARGET_RED) {
        r.state.target = TARGET_ANY_COLOUR;
      } else if (target == TARGET_ANY_COLOUR) {
        r.state.target = TurnTarget(r.layout);
      } else if (potted & Bit(target)) {
        // The next colour in order; the black was the last.
        r.frameOver = target == TARGET_BLACK;
        if (!r.frameOver) r.state.target = TurnTarget(r.layout);
      }
      r.events = EVENT_SHOW_VALUE | EVENT_STRIKER_CONTINUES;
      r.eventSeat = striker;
      r.ballKind = kind;
      r.eventValue = points;
      if (r.frameOver) EndVisit(r, striker);
    } else {
      EndVisit(r, striker);
      r.state.striker = Other(striker);
      r.state.target = TurnTarget(r.layout);
      r.events = EVENT_0x002;
      r.eventSeat = r.state.striker;
    }
  }

  // A frame with no object ball left is over whatever led there.
  if (ObjectBallsOn(r.layout) == 0) r.frameOver = true;
  if (r.frameOver) DecideFrame(r);
  r.pointsRemaining = PointsRemaining(r.state, r.layout);
  return r;
}

ShotRuling Referee::RuleTimeFoul(const FrameState& state, const TableLayout& layout, bool ballInHand) const {
  ShotRuling r;
  r.state = state;
  r.state.striker = state.striker > 1 ? 0 : state.striker;
  r.state.shotCount += 1;
  r.layout = layout;
  const uint8_t target = KnownTarget(state.target, layout);
  r.state.target = target;
  int32_t onValue = Value(target);
  if (target == TARGET_RED) onValue = 1;
  if (target == TARGET_ANY_COLOUR) onValue = kNoColourNominated;
  const bool finalBlack = OnFinalBlack(target, layout);
  if (ballInHand) r.layout[table::kCueBall].onTable = 0;  // the opponent takes it in hand as well
  AwardFoul(r, r.state.striker, FOUL_TIME, std::max(kMinPenalty, onValue));
  if (finalBlack) {
    r.frameOver = true;
    DecideFrame(r);
  }
  r.pointsRemaining = PointsRemaining(r.state, r.layout);
  return r;
}

ShotRuling Referee::RuleConcede(const FrameState& state, const TableLayout& layout, bool ballInHand) const {
  ShotRuling r;
  r.state = state;
  r.layout = layout;
  const uint8_t conceder = state.striker > 1 ? 0 : state.striker;
  r.state.striker = Other(conceder);
  r.state.freeBall = false;
  r.state.concedeAllowed = false;
  r.state.potStreak = 0;
  r.state.breakTotal = 0;
  if (ballInHand && !OnTable(r.layout, table::kCueBall)) PlaceCueBallInD(r.layout);
  r.phase = ballInHand ? PHASE_BALL_IN_HAND : PHASE_AIMING;
  r.events = EVENT_CONCEDE;
  r.eventSeat = conceder;
  r.pointsRemaining = PointsRemaining(r.state, r.layout);
  return r;
}

TableSnapshot RulingSnapshot(const ShotRuling& ruling) {
  TableSnapshot s;
  s.phase = ruling.phase;
  s.ballCount = SNAPSHOT_MAX_BALLS;
  s.recordSize = int32_t(SnapshotBodySize(s.phase, s.ballCount));
  for (int i = 0; i < table::kBallCount; ++i) {
    const BallPlacement& b = ruling.layout[size_t(i)];
    // Potted balls travel as (0, 0) off the table.
    s.placements[i] = b.onTable ? BallPlacement{b.x, b.y, 1} : BallPlacement{};
  }
  s.striker = ruling.state.striker;
  s.events = ruling.events;
  s.eventSeat = ruling.eventSeat;
  s.ballKind = ruling.ballKind;
  s.eventValue = ruling.eventValue;
  s.target = ruling.state.target;
  s.scores[0] = ruling.state.scores[0];
  s.scores[1] = ruling.state.scores[1];
  s.shotCount = ruling.state.shotCount;
  s.potStreak = ruling.state.potStreak;
  s.concedeAllowed = ruling.state.concedeAllowed ? 1 : 0;
  s.pointsRemaining = ruling.pointsRemaining;
  if (ruling.phase == PHASE_GAME_OVER) {
    s.result.winner = ruling.winner;
    s.result.other = Other(ruling.winner);
    s.result.endKind = END_WIN;
  }
  return s;
}
