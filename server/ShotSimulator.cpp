/*
 * Steps a BallTable from the given layout until the balls rest, the step cap is reached or a stop
 * is requested, then copies out the final layout and shot record. ValidateShot prepares the
 * parameters beforehand; SimulateShot does not check them itself.
 */
#include "server/ShotSimulator.h"

#include <algorithm>
#include <chrono>

#include "client/table/BallTable.h"

ShotSimulation SimulateShot(const BallPlacement (&before)[table::kBallCount], const ShotParams& shot,
                            uint64_t maxSteps, const std::atomic<bool>* stop) {
  const auto t0 = std::chrono::steady_clock::now();
  ShotSimulation result;
  BallTable balls;  // no notify window and no sounds: the server only steps it
  balls.SetPlacements(before, table::kBallCount);
  balls.Strike(shot);
  bool moving = true;
  while (moving && result.steps < maxSteps) {
    // Taken before the step, so that the contact test below runs just once, right after the step
    // that set firstHit.
    const bool hadContact = balls.outcome.firstHit != ShotOutcome::kNone;
    moving = balls.Step();
    ++result.steps;
    // The flag is read only every 4096 steps, about two seconds of play, to keep the loop cheap.
    if (stop && result.steps % 4096 == 0 && stop->load(std::memory_order_relaxed)) {
      result.stopped = true;
      break;
    }
    if (!hadContact && balls.outcome.firstHit != ShotOutcome::kNone) {
      // The step that made the first contact: every ball now touching the cue
      // ball took part in it.
      const Ball& cue = balls.balls[table::kCueBall];
      for (int i = 1; i < table::kBallCount; ++i) {
        const Ball& b = balls.balls[i];
        if (!b.onTable) continue;
        const double dx = b.x - cue.x;
        const double dy = b.y - cue.y;
        // Touching balls are 20 apart; the extra half unit allows for movement within the step.
        if (dx * dx + dy * dy <= 20.5 * 20.5) result.firstContactBalls |= 1u << i;
      }
      result.firstContactBalls |= 1u << balls.outcome.firstHit;
    }
  }
  result.capped = moving;
  balls.GetPlacements(result.after, table::kBallCount);
  result.outcome = balls.outcome;
  result.micros = uint64_t(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count());
  return result;
}

ShotParams ValidateShot(const ShotParams& shot, bool& changed) {
  ShotParams s = SanitizeShot(shot);
  s.aimX = std::clamp(s.aimX, kAimMin, kAimMax);
  s.aimY = std::clamp(s.aimY, kAimMin, kAimMax);
  // Compared with the original, so sanitising and clamping both count as a change.
  changed = !(s == shot);
  return s;
}
