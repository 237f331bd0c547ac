// The simulation run on its timer thread, driven by a manual clock.
#include <gtest/gtest.h>

#include <thread>

#include "client/table/SimulationRun.h"
#include "platform/ManualClock.h"
#include "platform/WindowMessages.h"
#include "tests/table/RecordingSoundPlayer.h"
#include "tests/table/RecordingWindow.h"

namespace {

// A red straight into the top right pocket: 2688 steps, the red drops in
// step 1125 (the same shot is one of the golden shots).
void StraightPotLayout(BallPlacement (&layout)[22]) {
  for (int i = 0; i < 22; ++i) layout[i] = {0, 0, 0};
  layout[0] = {586, 137, 1};
  layout[7] = {700, 40, 1};
}
constexpr ShotParams kStraightPot{700, 40, 0, 0, 40, 0};
constexpr uint64_t kStraightPotSteps = 2688;

struct RunFixture : testing::Test {
  ManualClock clock;
  ProcessMutex mutex;
  BallTable table;
  RecordingWindow window;
  SimulationRun run{table, mutex, clock};

  RunFixture() {
    table.notifyWindow = &window;
    run.SetStoppedWindow(&window);
    BallPlacement layout[22];
    StraightPotLayout(layout);
    run.SetPlacements(layout, 22);
  }

  // Advances the clock one tick at a time until the run ends; the number of ticks.
  int TickToRest(int limit = 100000) {
    int ticks = 0;
    while (run.IsRunning() && ticks < limit) {
      clock.Advance(SimulationRun::kTickMs);
      ++ticks;
    }
    return ticks;
  }
};

TEST_F(RunFixture, ShotRunsToRestEightStepsPerTick) {
  ASSERT_TRUE(run.Shoot(kStraightPot));
  EXPECT_TRUE(run.IsRunning());
  clock.Advance(3);
  EXPECT_EQ(run.StepsTaken(), 0u);  // the first tick comes one period after the start
  clock.Advance(1);
  EXPECT_EQ(run.StepsTaken(), 8u);

  const int ticks = 1 + TickToRest();
  EXPECT_FALSE(run.IsRunning());
  EXPECT_EQ(run.StepsTaken(), kStraightPotSteps);
  EXPECT_EQ(ticks, int((kStraightPotSteps + 7) / 8));

  // The pot, then exactly one stop, in that order.
  const std::vector<RecordingWindow::Posted> expected = {{WM_BALL_POTTED, 7, 2}, {WM_BALLS_STOPPED, 0, 0}};
  EXPECT_EQ(window.Messages(), expected);

  // Later ticks and step messages change nothing.
  clock.Advance(400);
  run.OnStepMessage();
  EXPECT_EQ(window.Messages(), expected);
  EXPECT_EQ(run.StepsTaken(), kStraightPotSteps);
  EXPECT_EQ(table.outcome.pottedCount, 1);
}

// A busy machine: the timer's ticks come late. Each late tick makes up the
// steps due since the strike, so the shot ends when it would on time.
TEST_F(RunFixture, ALateTickMakesUpTheStepsDue) {
  ASSERT_TRUE(run.Shoot(kStraightPot));
  clock.Advance(250);  // one tick, a quarter of a second late
  EXPECT_EQ(run.StepsTaken(), 250u * SimulationRun::kStepsPerTick / SimulationRun::kTickMs);
  clock.Advance(1500);  // far behind: at most kMaxCatchUpSteps at once
  EXPECT_EQ(run.StepsTaken(), 500u + SimulationRun::kMaxCatchUpSteps);
  TickToRest();
  EXPECT_EQ(run.StepsTaken(), kStraightPotSteps);
  const std::vector<RecordingWindow::Posted> expected = {{WM_BALL_POTTED, 7, 2}, {WM_BALLS_STOPPED, 0, 0}};
  EXPECT_EQ(window.Messages(), expected);
}

TEST_F(RunFixture, StepMessagesDoATicksWorkAndEndTheShotOnce) {
  ASSERT_TRUE(run.Shoot(kStraightPot));
  run.OnStepMessage();
  EXPECT_EQ(run.StepsTaken(), 8u);
  int messages = 1;
  while (run.IsRunning() && messages < 100000) {
    run.OnStepMessage();
    ++messages;
  }
  EXPECT_EQ(run.StepsTaken(), kStraightPotSteps);
  EXPECT_EQ(window.Count(WM_BALLS_STOPPED), 1u);
  // The timer was killed with the run: time passing posts nothing more.
  clock.Advance(100);
  EXPECT_EQ(window.Count(WM_BALLS_STOPPED), 1u);
}

TEST_F(RunFixture, StopEndsTheRunWithoutANotice) {
  ASSERT_TRUE(run.Shoot(kStraightPot));
  for (int i = 0; i < 10; ++i) clock.Advance(SimulationRun::kTickMs);
  run.Stop();
  EXPECT_FALSE(run.IsRunning());
  const uint64_t steps = run.StepsTaken();
  EXPECT_EQ(steps, 80u);
  clock.Advance(100);
  run.OnStepMessage();
  EXPECT_EQ(run.StepsTaken(), steps);
  EXPECT_TRUE(window.Messages().empty());

  // A new shot from a new layout plays normally after the stop.
  BallPlacement layout[22];
  StraightPotLayout(layout);
  ASSERT_TRUE(run.SetPlacements(layout, 22));
  ASSERT_TRUE(run.Shoot(kStraightPot));
  TickToRest();
  EXPECT_EQ(run.StepsTaken(), kStraightPotSteps);
  EXPECT_EQ(window.Count(WM_BALLS_STOPPED), 1u);
}

TEST_F(RunFixture, ImpactSoundsFollowTheOptionsAndThePlayer) {
  RecordingSoundPlayer player;
  ISoundPlayer* current = &player;
  std::atomic<bool> effectsOn{true};
  run.SetSoundSource([&] { return current; }, &effectsOn);

  ASSERT_TRUE(run.Shoot(kStraightPot));
  TickToRest();
  const std::vector<RecordingSoundPlayer::Played> played = player.Calls();
  ASSERT_EQ(played.size(), 2u);  // the contact, then the pocket
  EXPECT_EQ(played[0].name, "sound\\Collide.wav");
  EXPECT_EQ(played[1].name, "sound\\Pocket.wav");
  for (const auto& p : played) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.repeat, 0);
    EXPECT_EQ(p.notify, 0);
    EXPECT_EQ(p.wait, 0);
    EXPECT_GE(p.volume, 5);
    EXPECT_LE(p.volume, 100);
  }
  // 320 (40 x 8) at the contact, minus the slide: min(100, 5 + trunc(~305 / 8)).
  EXPECT_GT(played[0].volume, 30);
  EXPECT_LT(played[0].volume, 45);

  BallPlacement layout[22];
  StraightPotLayout(layout);
  effectsOn = false;
  run.SetPlacements(layout, 22);
  run.Shoot(kStraightPot);
  TickToRest();
  EXPECT_EQ(player.Calls().size(), 2u);

  effectsOn = true;
  current = nullptr;  // sound closed
  run.SetPlacements(layout, 22);
  run.Shoot(kStraightPot);
  TickToRest();
  EXPECT_EQ(player.Calls().size(), 2u);
}

// The window thread stops, re-lays and re-shoots while the timer thread is
// stepping: under ThreadSanitizer this shows that placements never race a tick.
TEST_F(RunFixture, PlacementsAfterAStopNeverRaceATick) {
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    while (!done.load()) clock.Advance(SimulationRun::kTickMs);
  });
  BallPlacement layout[22];
  StraightPotLayout(layout);
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(run.SetPlacements(layout, 22));
    BallPlacement now[22];
    {
      std::lock_guard lock(mutex);
      ASSERT_EQ(table.GetPlacements(now, 22), 22u);
    }
    EXPECT_EQ(now[7], layout[7]);
    ASSERT_TRUE(run.Shoot(kStraightPot));
    if (i % 3 == 0) run.OnStepMessage();
  }
  done.store(true);
  ticker.join();
  run.Stop();
  // Every stop notice belongs to a shot that ran to its end: never more than one per shot.
  EXPECT_LE(window.Count(WM_BALLS_STOPPED), 200u);
}

// The window thread turns the effects off and on and closes and reopens the
// player while shots play on the timer thread. Closing follows the owner's
// rule (withdraw under SoundPlayerMutex, then release), so under the
// sanitizers no sound reaches a deleted player and the flag never races.
TEST_F(RunFixture, ClosingThePlayerNeverRacesAnImpactSound) {
  std::atomic<RecordingSoundPlayer*> current{new RecordingSoundPlayer};
  std::atomic<bool> effectsOn{true};
  run.SetSoundSource([&]() -> ISoundPlayer* { return current.load(); }, &effectsOn);
  std::atomic<bool> done{false};
  std::thread ticker([&] {
    while (!done.load()) clock.Advance(SimulationRun::kTickMs);
  });
  std::thread owner([&] {
    for (int i = 0; !done.load(); ++i) {
      effectsOn = (i % 4 != 0);
      RecordingSoundPlayer* old;
      {
        std::lock_guard lock(SoundPlayerMutex());
        old = current.exchange(i % 2 ? nullptr : new RecordingSoundPlayer);
      }
      delete old;
      std::this_thread::yield();
    }
  });
  BallPlacement layout[22];
  StraightPotLayout(layout);
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(run.SetPlacements(layout, 22));
    ASSERT_TRUE(run.Shoot(kStraightPot));
    while (run.IsRunning()) std::this_thread::yield();
  }
  done.store(true);
  ticker.join();
  owner.join();
  run.Stop();
  delete current.exchange(nullptr);
}

}  // namespace
