#pragma once
// One shot in motion: strikes the cue ball, then steps the table on a 4 ms
// periodic timer, eight steps per tick under the TableMutex (more when a tick
// comes late), until every ball rests. Balls that drop are posted as WM_BALL_POTTED to the table's
// notify window (from inside the step); the end of the shot is posted once as
// WM_BALLS_STOPPED to the stopped window.
//
// The window thread calls Shoot, Stop, SetPlacements and OnStepMessage; the
// ticks run on the timer's thread. None of these may be called while holding
// the TableMutex: stopping waits for a tick in progress, and the tick needs
// the mutex.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "client/table/BallTable.h"
#include "client/table/ImpactSounds.h"
#include "interfaces/WindowHandle.h"
#include "platform/Clock.h"
#include "platform/PeriodicTimer.h"
#include "platform/ProcessMutex.h"

class SimulationRun {
 public:
  static constexpr uint32_t kTickMs = 4;       // timer period
  static constexpr int kStepsPerTick = 8;      // steps per tick on time
  // A timer tick that comes late (a busy machine) makes up the steps due by
  // the clock since the strike, up to this many at once, so a shot ends on
  // time however the timer is paced; a step message always does one tick's.
  static constexpr int kMaxCatchUpSteps = 2000;

  // tableMutex guards the table's balls against the painting pass.
  SimulationRun(BallTable& table, ProcessMutex& tableMutex = TableMutex(), Clock& clock = DefaultClock());
  ~SimulationRun();
  SimulationRun(const SimulationRun&) = delete;
  SimulationRun& operator=(const SimulationRun&) = delete;

  // The window that receives WM_BALLS_STOPPED (the play window).
  void SetStoppedWindow(HWND window) { stoppedWindow_ = window; }

  // Impact sounds: the player comes from provider on every sound (the client
  // passes GetSoundPlayer), and only while *effectsOn. The flag belongs to
  // the options' owner, which keeps it in step and outlives this run.
  void SetSoundSource(ImpactSounds::PlayerProvider provider, const std::atomic<bool>* effectsOn);

  // Stops a shot still running, strikes the cue ball with shot and starts the
  // timer. False when the timer could not be started (then nothing runs).
  bool Shoot(const ShotParams& shot);

  // Ends a run early: no step and no notice follows once it returns.
  void Stop();

  bool IsRunning() const { return running_.load(); }

  // Private message 2858: while a run is active, one tick's work at once, on
  // the window thread, with the same ending as a timer tick.
  void OnStepMessage();

  // Stops any run, then puts the layout on the table under the mutex.
  bool SetPlacements(const BallPlacement* placements, size_t n);

  // Step calls made for the current (or last) shot.
  uint64_t StepsTaken() const { return stepsTaken_.load(); }

 private:
  // One tick's work. fromTimer: called on the timer's own thread.
  void Tick(bool fromTimer);
  void KillTimer();

  BallTable& table_;
  ProcessMutex& tableMutex_;
  Clock& clock_;
  uint32_t struckAt_ = 0;                  // clock time of the strike; written under tableMutex_
  HWND stoppedWindow_ = nullptr;
  std::unique_ptr<ImpactSounds> sounds_;
  std::atomic<bool> running_{false};       // a shot is in motion; changed under tableMutex_
  std::atomic<uint64_t> stepsTaken_{0};    // written under tableMutex_
  // Serialises the timer's own Kill at the end of a shot with Start and Kill
  // from the window thread; the timer object itself is not thread-safe.
  std::mutex timerMutex_;
  PeriodicTimer timer_;
};
