/*
 * Checks tick counts and local time across their wraps, and that the default clock can be swapped
 * and restored.
 */
#include <gtest/gtest.h>

#include "platform/Clock.h"
#include "platform/ManualClock.h"

namespace {

TEST(ManualClock, LocalTimeMovesWithTheTicks) {
  ManualClock clock(0xFFFFFF00u);  // close to the wrap of the tick count
  clock.SetLocalTime(LocalDateTime{2026, 2, 28, 23, 59, 59, 900, 6});
  // 350 is 0x15E, so the ticks wrap to 0x5E, while 59.900 s becomes 60.250 s and rolls over into
  // March, 2026 not being a leap year.
  clock.Advance(350);
  EXPECT_EQ(clock.TickCount(), 0x5Eu);
  LocalDateTime t = clock.LocalTime();
  EXPECT_EQ(t.year, 2026);
  EXPECT_EQ(t.month, 3);
  EXPECT_EQ(t.day, 1);
  EXPECT_EQ(t.hour, 0);
  EXPECT_EQ(t.minute, 0);
  EXPECT_EQ(t.second, 0);
  EXPECT_EQ(t.millisecond, 250);
  EXPECT_EQ(t.dayOfWeek, 0);  // a Sunday
}

TEST(Clock, TickReachedAcrossTheWrap) {
  EXPECT_TRUE(TickReached(5, 5));
  EXPECT_TRUE(TickReached(3, 0xFFFFFFF0u));
  EXPECT_FALSE(TickReached(0xFFFFFFF0u, 3));
  EXPECT_FALSE(TickReached(4, 5));
}

TEST(Clock, DefaultClockCanBeReplaced) {
  ManualClock manual(42);
  EXPECT_FALSE(DefaultClock().IsManual());
  SetDefaultClock(&manual);
  EXPECT_EQ(DefaultClock().TickCount(), 42u);
  // Null brings back the usual clock; this must happen before `manual` goes out of scope.
  SetDefaultClock(nullptr);
  EXPECT_FALSE(DefaultClock().IsManual());
  LocalDateTime now = DefaultClock().LocalTime();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
