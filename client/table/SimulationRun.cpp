#include "client/table/SimulationRun.h"

#include <algorithm>

#include "client/table/StepLoop.h"
#include "platform/WindowMessages.h"

SimulationRun::SimulationRun(BallTable& table, ProcessMutex& tableMutex, Clock& clock)
    : table_(table), tableMutex_(tableMutex), clock_(clock), timer_(clock) {}

SimulationRun::~SimulationRun() {
  Stop();
  std::lock_guard table(tableMutex_);
  if (sounds_ && table_.sounds == sounds_.get()) table_.sounds = nullptr;
}

void SimulationRun::SetSoundSource(ImpactSounds::PlayerProvider provider, const std::atomic<bool>* effectsOn) {
  auto sounds = std::make_unique<ImpactSounds>(std::move(provider), effectsOn);
  std::lock_guard table(tableMutex_);
  table_.sounds = sounds.get();
  sounds_ = std::move(sounds);  // the old one is released only after the table let go of it
}

bool SimulationRun::Shoot(const ShotParams& shot) {
  Stop();
  {
    std::lock_guard table(tableMutex_);
    table_.Strike(shot);
    struckAt_ = clock_.TickCount();
    stepsTaken_.store(0);
    running_.store(true);
  }
  bool started;
  {
    std::lock_guard timer(timerMutex_);
    started = timer_.Start(kTickMs, [this] { Tick(true); });
  }
  if (!started) {
    std::lock_guard table(tableMutex_);
    running_.store(false);
  }
  return started;
}

void SimulationRun::Stop() {
  {
    // Once the flag is down under the mutex, a tick that has not yet begun
    // its steps does nothing.
    std::lock_guard table(tableMutex_);
    running_.store(false);
  }
  KillTimer();
}

void SimulationRun::KillTimer() {
  std::lock_guard timer(timerMutex_);
  timer_.Kill();
}

void SimulationRun::OnStepMessage() {
  if (running_.load()) Tick(false);
}

bool SimulationRun::SetPlacements(const BallPlacement* placements, size_t n) {
  Stop();
  std::lock_guard table(tableMutex_);
  return table_.SetPlacements(placements, n);
}

void SimulationRun::Tick(bool fromTimer) {
  bool ended = false;
  {
    std::lock_guard table(tableMutex_);
    if (!running_.load()) return;  // stopped, or ended by another tick
    uint64_t steps = stepsTaken_.load();
    int budget = kStepsPerTick;
    if (fromTimer) {
      const uint64_t due = uint64_t(clock_.TickCount() - struckAt_) * kStepsPerTick / kTickMs;
      if (due > steps + kStepsPerTick) budget = int(std::min<uint64_t>(due - steps, kMaxCatchUpSteps));
    }
    const bool moving = RunSteps(table_, budget, steps);
    stepsTaken_.store(steps);
    if (moving) return;
    running_.store(false);
    if (stoppedWindow_ != nullptr) stoppedWindow_->PostMessage(WM_BALLS_STOPPED, 0, 0);
    ended = true;
    // On its own thread the timer only marks itself stopped and returns at
    // once, so it may be killed while the table is still held.
    if (fromTimer) KillTimer();
  }
  // From the window thread, Kill waits for a tick in progress, which may be
  // waiting for the mutex: kill only after letting go of it.
  if (ended && !fromTimer) KillTimer();
}
