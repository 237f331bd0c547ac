#pragma once
// Plays every shot at once on the calling thread: for code that drives a
// table by itself (tools, the intake fuzzer) and has no other table to keep
// waiting.
#include "server/ShotRunner.h"

class InlineShotRunner final : public IShotRunner {
 public:
  void Run(const ShotJob& job, Done done) override { done(SimulateShot(job.before, job.shot)); }
};
