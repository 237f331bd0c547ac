#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/ManualClock.h"
#include "platform/PeriodicTimer.h"

namespace {

TEST(PeriodicTimer, TicksOnAbsoluteDeadlinesOfTheClock) {
  ManualClock clock;
  PeriodicTimer timer(clock);
  std::atomic<int> ticks{0};
  ASSERT_TRUE(timer.Start(16, [&] { ++ticks; }));
  clock.Advance(15);
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EXPECT_EQ(ticks, 1);
  for (int i = 0; i < 10; ++i) clock.Advance(16);
  EXPECT_EQ(ticks, 11);
  // Small steps that add up to periods do not drift.
  for (int i = 0; i < 32; ++i) clock.Advance(4);
  EXPECT_EQ(ticks, 19);
}

TEST(PeriodicTimer, LateTicksAreNotMadeUp) {
  ManualClock clock;
  PeriodicTimer timer(clock);
  std::atomic<int> ticks{0};
  ASSERT_TRUE(timer.Start(4, [&] { ++ticks; }));
  clock.Advance(400);  // a hundred periods late: one tick
  EXPECT_EQ(ticks, 1);
  clock.Advance(3);  // the next deadline stays on the 4 ms grid
  EXPECT_EQ(ticks, 1);
  clock.Advance(1);
  EXPECT_EQ(ticks, 2);
}

TEST(PeriodicTimer, NoTickAfterKillReturns) {
  ManualClock clock;
  PeriodicTimer timer(clock);
  std::atomic<int> ticks{0};
  ASSERT_TRUE(timer.Start(10, [&] { ++ticks; }));
  clock.Advance(10);
  timer.Kill();
  EXPECT_FALSE(timer.IsRunning());
  int seen = ticks;
  clock.Advance(100);
  EXPECT_EQ(ticks, seen);
  timer.Kill();  // twice is harmless
}

TEST(PeriodicTimer, KillFromInsideTheCallbackEndsTheRun) {
  ManualClock clock;
  PeriodicTimer timer(clock);
  std::atomic<int> ticks{0};
  ASSERT_TRUE(timer.Start(4, [&] {
    if (++ticks == 3) timer.Kill();  // as the simulation stops when the balls rest
  }));
  for (int i = 0; i < 10; ++i) clock.Advance(4);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(timer.IsRunning());
  // The timer can be started again for the next run.
  ASSERT_TRUE(timer.Start(4, [&] { ++ticks; }));
  clock.Advance(4);
  EXPECT_EQ(ticks, 4);
}

TEST(PeriodicTimer, KillWaitsForARunningCallback) {
  ManualClock clock;
  PeriodicTimer timer(clock);
  std::atomic<bool> inCallback{false}, release{false}, finished{false};
  ASSERT_TRUE(timer.Start(5, [&] {
    inCallback = true;
    while (!release) std::this_thread::yield();
    finished = true;
  }));
  std::thread advancer([&] { clock.Advance(5); });
  while (!inCallback) std::this_thread::yield();
  std::thread killer([&] {
    timer.Kill();
    EXPECT_TRUE(finished);  // Kill returned only after the callback ended
  });
  release = true;
  killer.join();
  advancer.join();
}

TEST(PeriodicTimer, RefusesAZeroPeriod) {
  ManualClock clock;
  PeriodicTimer timer(clock);
  EXPECT_FALSE(timer.Start(0, [] {}));
  EXPECT_FALSE(timer.IsRunning());
}

TEST(PeriodicTimer, RunsOnTheSystemClock) {
  // A real clock: wait for a few ticks through the callback itself (no sleep).
  PeriodicTimer timer;
  std::mutex m;
  std::condition_variable cv;
  int ticks = 0;
  ASSERT_TRUE(timer.Start(1, [&] {
    std::lock_guard lock(m);
    ++ticks;
    cv.notify_all();
  }));
  std::unique_lock lock(m);
  EXPECT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return ticks >= 3; }));
  lock.unlock();
  timer.Kill();
}

}  // namespace
