// cuevora-sim: plays one shot from a layout with the client's own simulation
// and prints where the balls stopped, the shot's outcome and every pot.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "client/table/BallTable.h"
#include "client/table/StepLoop.h"
#include "client/table/TableMessages.h"
#include "tools/sim/SimOptions.h"

namespace {

// Collects WM_BALL_POTTED as the client's window would receive it, with the
// number of the step in which the ball dropped.
struct PotRecorder : WindowHandle {
  struct Pot {
    uintptr_t ball;
    intptr_t pocket;
    uint64_t step;
  };
  const uint64_t* currentStep = nullptr;
  std::vector<Pot> pots;

  bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    if (message == WM_BALL_POTTED) pots.push_back({wParam, lParam, *currentStep});
    return true;
  }
};

// A shot always comes to rest long before this; the bound only keeps a
// defect from hanging the tool.
constexpr uint64_t kMaxSteps = 10'000'000;

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  SimOptions options;
  std::string error;
  if (!ParseSimArguments(args, options, error)) {
    std::fprintf(stderr, "cuevora-sim: %s\n\n%s", error.c_str(), kSimUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kSimUsage, stdout);
    return 0;
  }

  BallTable table;
  table.Rack();
  if (options.hasLayout) {
    std::ifstream file(options.layoutPath, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cuevora-sim: cannot open layout file '%s'\n", options.layoutPath.c_str());
      return 2;
    }
    // A layout is 22 short lines; anything much longer is not one.
    std::string text;
    text.resize(64 * 1024);
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    if (!file.eof()) {
      std::fprintf(stderr, "cuevora-sim: %s: file too large for a layout\n", options.layoutPath.c_str());
      return 2;
    }
    if (!ParseLayout(text, options.layout, error)) {
      std::fprintf(stderr, "cuevora-sim: %s: %s\n", options.layoutPath.c_str(), error.c_str());
      return 2;
    }
    table.SetPlacements(options.layout.data(), options.layout.size());
  } else {
    BallPlacement racked[22];
    table.GetPlacements(racked, 22);
    table.SetPlacements(racked, 22);  // the client always starts a shot from placements
  }

  PotRecorder recorder;
  uint64_t steps = 0;
  recorder.currentStep = &steps;
  table.notifyWindow = &recorder;
  table.Strike(options.shot);
  // One step per call, so that each pot knows its step; the client groups the
  // same steps eight to a timer tick.
  while (RunSteps(table, 1, steps)) {
    if (steps >= kMaxSteps) {
      std::fprintf(stderr, "cuevora-sim: the balls did not come to rest within %llu steps\n",
                   static_cast<unsigned long long>(kMaxSteps));
      return 1;
    }
  }

  std::ostringstream out;
  out << "steps " << steps << '\n';
  BallPlacement final[22];
  table.GetPlacements(final, 22);
  for (int i = 0; i < 22; ++i) out << i << ' ' << final[i].x << ' ' << final[i].y << ' ' << final[i].onTable << '\n';
  const ShotOutcome& o = table.outcome;
  out << "outcome firstHit=" << int(o.firstHit) << " pottedCount=" << int(o.pottedCount)
      << " cushionTouched=" << int(o.cushionTouched) << " lowestHit=" << int(o.lowestHit) << " potted=[";
  for (size_t i = 0; i < PottedInUse(o); ++i) out << (i ? "," : "") << int(o.potted[i]);
  out << "]\n";
  for (const PotRecorder::Pot& p : recorder.pots) out << "pot " << p.ball << ' ' << p.pocket << ' ' << p.step << '\n';
  std::fputs(out.str().c_str(), stdout);
  return 0;
}
