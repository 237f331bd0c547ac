#pragma once
// How the bot chooses its shot. It looks for pots first: every ball on with
// every pocket, judged by the cut angle, the distances and whether both paths
// are clear; the most promising ones are played on a copy of the table with
// the client's own physics at a few strengths and spins, and each result is
// ruled by the same referee the server uses. If no pot scores better, it plays
// the safety that leaves the opponent the least. A controlled error, larger
// for a lower skill, is added to the chosen shot afterwards.
#include <cstdint>
#include <random>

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

class ShotPlanner {
 public:
  static constexpr int kMaxSkill = 10;

  // skill 0..10 (10 plays every shot as intended); seed makes the errors repeatable.
  ShotPlanner(int skill, uint32_t seed, int maxSimulations = 24);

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

 private:
  ShotParams WithError(const ShotParams& shot, TablePoint cue);

  int skill_;
  int maxSimulations_;
  std::mt19937 rng_;
  Referee referee_;
};
