#pragma once
// How the bot chooses its shot. It lists candidates: pots of every ball on
// into every pocket a straight line or a cut reaches (judged by the cut angle,
// the distances and whether both paths are clear) with stun, top, screw and
// side at a few strengths; safeties struck full, half and thin; and escapes
// off one or two cushions. Each is played on a copy of the table with the
// client's own physics and ruled by the server's referee, and valued by the
// points, the foul risk and the position left (what the next two balls on
// are worth to whoever plays next). The best of them are then played again many times
// with the errors of the player's own level, and the best mean wins: a pot
// that only drops when struck perfectly, or a leave that falls apart under a
// small error, loses to a robust one. A controlled error, larger for a lower
// level, is added to the chosen shot afterwards.
#include <cstdint>
#include <random>
#include <vector>

#include "client/table/ShotParams.h"
#include "client/table/TablePoint.h"
#include "server/FrameState.h"
#include "server/Referee.h"
#include "server/TableLayout.h"

struct PlannedShot {
  ShotParams shot;         // what to play, error included
  ShotParams intended;     // the same before the error was added
  TablePoint cuePlace;     // where the cue ball was placed (ball in hand) or lies
  bool pot = false;        // the chosen shot pots a ball on when played as intended
  int objectBall = -1;     // the ball aimed at, -1 for none
  double score = 0.0;      // the planner's value of the intended result
  int simulations = 0;     // shots tried on the copy of the table
};

enum class CandidateKind : uint8_t { Pot, Safety, Escape };

struct ShotCandidate {
  ShotParams shot;
  int ball = -1;  // the ball aimed at
  CandidateKind kind = CandidateKind::Pot;
};

class ShotPlanner {
 public:
  static constexpr int kMaxSkill = 10;

  // skill 0..10 (10 plays every shot as intended); seed makes the errors
  // repeatable. maxSimulations bounds the first pass over the candidates and
  // the trials under error (0: the level's own budget); threads share the
  // trials under error, and the choice is the same for any number of them.
  ShotPlanner(int skill, uint32_t seed, int maxSimulations = 0, int threads = 1);

  // The candidates for the striker of state from the cue ball's place in
  // layout, pots first (easiest pocket first), then safeties, then escapes.
  static std::vector<ShotCandidate> Candidates(const FrameState& state, const TableLayout& layout);

  // The next shot for state.striker. layout is the table as the last snapshot
  // left it; with ballInHand the planner first chooses a free point in the D.
  PlannedShot Plan(const FrameState& state, const TableLayout& layout, bool ballInHand);

  // A point on the line of aim from `from` in direction angle (radians), as
  // far out as the aim range -1000..2000 allows so that the whole-pixel point
  // keeps the direction to a fraction of a milliradian.
  static TablePoint AimPointFor(TablePoint from, double angle);

  // How easy the best pot on the table is for a striker at `cue`: 0 none, 1 a
  // short straight one. Balls on follow target (and any ball with freeBall).
  static double BestPotEase(const TableLayout& layout, uint8_t target, bool freeBall);

  // The points a striker at layout's cue ball may expect from the next two
  // balls on, judged for a player of the given level (at least a top
  // player's error): the chance of each pot on now times its value and what
  // the ball after it is worth from where that pot leaves the cue ball.
  static double LeaveValue(const TableLayout& layout, uint8_t target, bool freeBall, int skill);

 private:
  ShotParams WithError(const ShotParams& shot, TablePoint cue);

  int skill_;
  int maxSimulations_;
  bool budgetGiven_;
  int threads_;
  std::mt19937 rng_;
  Referee referee_;
  // Turns of this player in a row in which the frame's total score stood still.
  static constexpr int kPatientPlans = 12;
  int32_t lastScoreSum_ = -1;
  int quietPlans_ = 0;
};

// Threads a planner may use on this machine: its cores, up to 8.
int DefaultPlannerThreads();
