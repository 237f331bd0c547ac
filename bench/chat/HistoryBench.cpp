// The message history's cost per new line: laying the line out, dropping the
// oldest when the list is full and drawing the visible rows again. Measured
// with a short and with a full list (kMaxLines); the ratio printed at the end
// shows whether a long evening at the table makes each line dearer.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "client/panels/MessageHistory.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/Window.h"

namespace {

struct Panel {
  explicit Panel(size_t lines) {
    window.Create();
    root.CreateInWindow(&window, RECT{0, 0, 800, 600});
    history.Create(&root, MessageHistory::kHome);
    for (size_t i = 0; i < lines; ++i) history.AddLine(line);
  }
  ManualClock clock;
  MessageQueue queue{clock};
  Window window{queue};
  Control root;
  MessageHistory history{clock};
  HistoryLine line{GbkText("【小红】说:"), 0xC8C800, GbkText("好球！这一杆打得真漂亮，再来一个 147 吧"), 0xFFFFFF, false};
};

void BM_AddLineShortHistory(benchmark::State& state) {
  Panel p(10);
  for (auto _ : state) p.history.AddLine(p.line);
}
void BM_AddLineFullHistory(benchmark::State& state) {
  Panel p(MessageHistory::kMaxLines);
  for (auto _ : state) p.history.AddLine(p.line);
  state.counters["held"] = double(p.history.LineCount());
}

BENCHMARK(BM_AddLineShortHistory)->Iterations(300);
BENCHMARK(BM_AddLineFullHistory)->Iterations(300);

// Keeps each benchmark's time per iteration for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> perIteration;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) perIteration[r.benchmark_name()] = r.GetAdjustedCPUTime();
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double shortTime = reporter.perIteration["BM_AddLineShortHistory/iterations:300"];
  const double fullTime = reporter.perIteration["BM_AddLineFullHistory/iterations:300"];
  if (shortTime > 0) std::printf("full / short history, CPU time per added line: %.2f\n", fullTime / shortTime);
  benchmark::Shutdown();
  return 0;
}
