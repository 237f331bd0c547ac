/*
 * Plays one shot on a new table until it rests, then offers the result as text or as a hash. While
 * the shot runs, the table reports pots to a temporary window object, which stamps each with the
 * current step and appends it to the result.
 */
#include "tools/sim/SimReport.h"

#include <cstring>
#include <sstream>

#include "client/table/StepLoop.h"
#include "client/table/TableMessages.h"

namespace {

// Collects WM_BALL_POTTED as the client's window would receive it.
struct PotRecorder : WindowHandle {
  // Both pointers are borrowed and must be set before the table can post a pot, since PostMessage
  // dereferences them unchecked.
  const uint64_t* currentStep = nullptr;
  std::vector<SimPot>* pots = nullptr;

  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    if (message == WM_BALL_POTTED) pots->push_back({int(wParam), int(lParam), *currentStep});
    return true;
  }
};

// Hashes the value's bytes in memory order, so 0.0 and -0.0 give different hashes. T must be
// trivially copyable and free of padding.
template <typename T>
void Mix(uint64_t& hash, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  for (unsigned char b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
}

}  // namespace

SimResult PlayShot(const BallPlacement (&layout)[22], const ShotParams& shot, uint64_t maxSteps) {
  SimResult result;
  BallTable& table = result.table;
  table.SetPlacements(layout, 22);
  PotRecorder recorder;
  recorder.currentStep = &result.steps;
  recorder.pots = &result.pots;
  table.notifyWindow = &recorder;
  table.Strike(shot);
  // One step per call, so that each pot knows its step; the client groups
  // the same steps eight to a timer tick.
  bool moving = true;
  while (moving && result.steps < maxSteps) moving = RunSteps(table, 1, result.steps);
  // moving stays true only if the step limit ended the loop; coming to rest on the last allowed
  // step still counts as rest.
  result.cameToRest = !moving;
  // The recorder is local, while the table leaves with the result and would otherwise keep a
  // dangling pointer.
  table.notifyWindow = nullptr;
  return result;
}

void RackedLayout(BallPlacement (&layout)[22]) {
  BallTable table;
  table.Rack();
  table.GetPlacements(layout, 22);
}

std::string FormatSimResult(const SimResult& result) {
  std::ostringstream out;
  out << "steps " << result.steps << '\n';
  BallPlacement final[22];
  result.table.GetPlacements(final, 22);
  for (int i = 0; i < 22; ++i) out << i << ' ' << final[i].x << ' ' << final[i].y << ' ' << final[i].onTable << '\n';
  const ShotOutcome& o = result.table.outcome;
  out << "outcome firstHit=" << int(o.firstHit) << " pottedCount=" << int(o.pottedCount)
      << " cushionTouched=" << int(o.cushionTouched) << " lowestHit=" << int(o.lowestHit) << " potted=[";
  // PottedInUse bounds the list, so unused entries of potted are not printed.
  for (size_t i = 0; i < PottedInUse(o); ++i) out << (i ? "," : "") << int(o.potted[i]);
  out << "]\n";
  for (const SimPot& p : result.pots) out << "pot " << p.ball << ' ' << p.pocket << ' ' << p.step << '\n';
  return out.str();
}

uint64_t StateHash(const BallTable& table) {
  uint64_t hash = 0xcbf29ce484222325ull;
  // Ball order and field order are part of the hash; changing either changes the values.
  for (const Ball& b : table.balls) {
    Mix(hash, b.x);
    Mix(hash, b.y);
    Mix(hash, b.onTable);
    Mix(hash, b.vx);
    Mix(hash, b.vy);
    Mix(hash, b.rollSpinX);
    Mix(hash, b.rollSpinY);
    Mix(hash, b.sideSpin);
  }
  return hash;
}
