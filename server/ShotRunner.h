#pragma once
// How a table has its shots re-simulated. The table hands over the layout and
// the shot by value and is told the result later on its own thread, so a
// shot that takes milliseconds never holds up the messages of other tables.
#include <functional>

#include "server/ShotSimulator.h"

struct ShotJob {
  BallPlacement before[table::kBallCount] = {};
  ShotParams shot;
};

class IShotRunner {
 public:
  using Done = std::function<void(const ShotSimulation&)>;
  virtual ~IShotRunner() = default;
  // Plays job and calls done with the result on the thread that drives the
  // table: later, or at once from inside Run. done is never called after the
  // runner has been stopped.
  virtual void Run(const ShotJob& job, Done done) = 0;
};
