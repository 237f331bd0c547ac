/*
 * Drives the message queue, window timers and window lifetime by hand. A ManualClock moves only
 * when a test advances it, so timer results do not depend on real time. Messages are posted or
 * timers set, the queue is pumped or run, and RecordingWindow then shows what was delivered and in
 * which order. Other threads only post messages or advance the clock; the windows and their
 * records are read on the test's own thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ManualClock.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace {

constexpr uint16_t FD_CLOSE_TEST = 0x20;

// Records every message its procedure sees.
class RecordingWindow : public Window {
 public:
  using Window::Window;
  // Destroy() has to run here, while this class's WindowProc and its members still exist. In a
  // base destructor the virtual call would no longer reach them.
  ~RecordingWindow() override { Destroy(); }
  struct Seen {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::vector<Seen> seen;
  // Optional; runs after the message is recorded and before the default procedure, so a test can
  // react from inside delivery.
  std::function<void(uint32_t, uintptr_t, intptr_t)> onMessage;

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    seen.push_back({message, wParam, lParam});
    if (onMessage) onMessage(message, wParam, lParam);
    return DefaultProc(message, wParam, lParam);
  }
};

// Gives the timer ids in the order their ticks were delivered, since WM_TIMER carries the id in
// wParam.
std::vector<uintptr_t> TimerIds(const RecordingWindow& w) {
  std::vector<uintptr_t> ids;
  for (auto& s : w.seen)
    if (s.message == WM_TIMER) ids.push_back(s.wParam);
  return ids;
}

TEST(MessageQueue, PostedMessagesKeepTheirOrderPerThread) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // wParam names the sending thread and lParam numbers its posts, which lets the check below
      // separate the streams.
      for (int i = 0; i < kEach; ++i) PostMessage(&window, WM_USER + 1, uintptr_t(t), i);
    });
  // Once all threads have ended, the 2000 messages are waiting, and a single pump must deliver
  // them.
  for (auto& th : threads) th.join();
  queue.PumpPending();
  // next[t] is the number expected next from thread t. Threads may interleave freely, but within
  // one thread a gap or swap fails at once.
  std::vector<intptr_t> next(kThreads, 0);
  int count = 0;
  for (auto& s : window.seen) {
    if (s.message != WM_USER + 1) continue;
    ++count;
    ASSERT_EQ(s.lParam, next[s.wParam]) << "thread " << s.wParam;
    ++next[s.wParam];
  }
  EXPECT_EQ(count, kThreads * kEach);
}

TEST(MessageQueue, PostFromAnotherThreadWakesTheLoop) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.onMessage = [&](uint32_t m, uintptr_t, intptr_t) {
    // The quit is posted from inside delivery, and its code comes back as the result of Run().
    if (m == WM_USER + 2) queue.PostQuit(7);
  };
  // The loop blocks without a timer or message; only the post can end it.
  std::thread poster([&] { window.PostMessage(WM_USER + 2, 0, 0); });
  EXPECT_EQ(queue.Run(), 7);
  poster.join();
}

TEST(MessageQueue, QuitComesAfterTheMessagesPostedBeforeIt) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.PostMessage(WM_USER, 1, 0);
  queue.PostQuit(3);
  // Posted after the quit yet still delivered: the quit takes effect only once no posted message
  // is left.
  window.PostMessage(WM_USER, 2, 0);
  EXPECT_EQ(queue.Run(), 3);
  ASSERT_EQ(window.seen.size(), 3u);  // WM_CREATE, then both posts
  EXPECT_EQ(window.seen[2].wParam, 2u);
}

// The idle handler runs once the queue is empty, after the messages that were
// waiting: it sees their effects and may post more work.
TEST(MessageQueue, IdleHandlerRunsWhenTheQueueIsEmpty) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.PostMessage(WM_USER, 1, 0);
  window.PostMessage(WM_USER, 2, 0);
  std::vector<size_t> seenAtIdle;
  queue.SetIdleHandler([&] {
    // The first idle call sees three messages and posts another; the second sees four and quits.
    // An idle call made too early would record a smaller number.
    seenAtIdle.push_back(window.seen.size());
    if (seenAtIdle.size() == 1) window.PostMessage(WM_USER, 3, 0);
    else queue.PostQuit(0);
  });
  EXPECT_EQ(queue.Run(), 0);
  EXPECT_EQ(seenAtIdle, (std::vector<size_t>{3, 4}));  // WM_CREATE and two posts, then the third
  // The handler refers to locals that are destroyed before the queue, so it is taken out first.
  queue.SetIdleHandler(nullptr);
}

TEST(MessageQueue, NestedLoopRunsUntilItsConditionWhileTimersGoOn) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.SetTimer(4519, 1000);
  bool closed = false;
  // The tick inside the nested loop posts the message that ends it.
  window.onMessage = [&](uint32_t m, uintptr_t, intptr_t) {
    if (m == WM_TIMER) window.PostMessage(WM_USER + 3, 0, 0);
    if (m == WM_USER + 3) closed = true;
  };
  // The advance may land before or during the nested wait. Either way the timer becomes due and
  // its tick has to be delivered by RunUntil().
  std::thread other([&] { clock.Advance(1000); });
  EXPECT_TRUE(queue.RunUntil([&] { return closed; }));
  other.join();
  EXPECT_EQ(TimerIds(window), std::vector<uintptr_t>{4519});
}

TEST(MessageQueue, NestedLoopLeavesTheQuitForTheOuterLoop) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  queue.PostQuit(5);
  // False means a quit ended the wait, not the condition. The quit stays pending, so Run() still
  // returns 5.
  EXPECT_FALSE(queue.RunUntil([] { return false; }));
  EXPECT_EQ(queue.Run(), 5);
}

TEST(WindowTimers, FireByTheManualClockWithoutMakingUpLateTicks) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  // On the clock: at 50 only 4514 ticks, at 500 both do, and 4514 is next due at 550, so 549 is
  // still silent.
  window.SetTimer(4513, 500);
  window.SetTimer(4514, 50);
  clock.Advance(49);
  queue.PumpPending();
  EXPECT_TRUE(TimerIds(window).empty());
  clock.Advance(1);
  queue.PumpPending();
  EXPECT_EQ(TimerIds(window), std::vector<uintptr_t>{4514});
  // 450 ms late for 4514: one tick, not nine; 4513 comes due as well.
  clock.Advance(450);
  queue.PumpPending();
  EXPECT_EQ(TimerIds(window), (std::vector<uintptr_t>{4514, 4513, 4514}));  // in the order they were set
  // The next 4514 tick is a period after the late one was delivered.
  clock.Advance(49);
  queue.PumpPending();
  EXPECT_EQ(TimerIds(window).size(), 3u);
  clock.Advance(1);
  queue.PumpPending();
  EXPECT_EQ(TimerIds(window).size(), 4u);
}

TEST(WindowTimers, KillSetAgainAndDestroyStopTheTicks) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.SetTimer(1, 100);
  window.SetTimer(2, 100);
  EXPECT_TRUE(window.KillTimer(1));
  EXPECT_FALSE(window.KillTimer(1));
  clock.Advance(60);
  // Set again at 60, the timer is due at 160. Its old deadline of 100 has passed by 120 without a
  // tick, and the tick comes at 160.
  window.SetTimer(2, 100);  // restarts the period from now
  clock.Advance(60);
  queue.PumpPending();
  EXPECT_TRUE(TimerIds(window).empty());
  clock.Advance(40);
  queue.PumpPending();
  EXPECT_EQ(TimerIds(window), std::vector<uintptr_t>{2});
  // Timer 2 is still running at this point, so the silence afterwards comes from destroying the
  // window. A wait of -1 means no timer is left.
  window.Destroy();
  clock.Advance(1000);
  EXPECT_EQ(queue.PumpPending(), 0);
  EXPECT_EQ(queue.MsUntilNextTimer(), -1);
}

TEST(WindowTimers, AHandlerMayKillItsOwnTimer) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.onMessage = [&](uint32_t m, uintptr_t id, intptr_t) {
    // Both timers are due in the same pump, so the first is removed while the second still waits
    // for its turn. The second long advance shows that neither comes back.
    if (m == WM_TIMER) window.KillTimer(id);  // a one-shot timer
  };
  window.SetTimer(4516, 1000);
  window.SetTimer(4517, 1000);
  clock.Advance(5000);
  queue.PumpPending();
  clock.Advance(5000);
  queue.PumpPending();
  EXPECT_EQ(TimerIds(window), (std::vector<uintptr_t>{4516, 4517}));
}

TEST(Windows, DestroyedWindowGetsNoMoreMessages) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow parent(queue);
  RecordingWindow child(queue);
  ASSERT_TRUE(parent.Create());
  ASSERT_TRUE(child.Create(&parent, 10));
  EXPECT_EQ(child.Parent(), &parent);
  EXPECT_EQ(child.ControlId(), 10);
  // Accepted now but never delivered: the window is destroyed before the queue is pumped, and
  // WM_USER is absent from the child's record.
  EXPECT_TRUE(child.PostMessage(WM_USER, 0, 0));
  // SendMessage delivers at once, so both windows are already gone on the next line without any
  // pumping.
  parent.SendMessage(WM_CLOSE, 0, 0);  // the default procedure destroys it, children too
  EXPECT_FALSE(parent.IsAlive());
  EXPECT_FALSE(child.IsAlive());
  EXPECT_FALSE(IsWindow(&child));
  EXPECT_FALSE(child.PostMessage(WM_USER, 0, 0));
  queue.PumpPending();
  std::vector<uint32_t> childMessages;
  for (auto& s : child.seen) childMessages.push_back(s.message);
  EXPECT_EQ(childMessages, (std::vector<uint32_t>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST(Windows, CreateFailsWhenTheProcedureRefuses) {
  ManualClock clock;
  MessageQueue queue(clock);
  class Refusing : public Window {
   public:
    using Window::Window;

   protected:
    intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
      // Answering -1 to WM_CREATE makes Create() fail and leaves the window not alive.
      return m == WM_CREATE ? -1 : DefaultProc(m, w, l);
    }
  } window(queue);
  EXPECT_FALSE(window.Create());
  EXPECT_FALSE(window.IsAlive());
}

TEST(WindowMessagesPacking, PointsAreSigned16BitHalves) {
  struct Case {
    int x, y;
  } cases[] = {{0, 0}, {799, 599}, {-1, -1}, {-40, 563}, {32767, -32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    // For (-40, 563) the halves are 0xFFD8 and 0x0233. Reading x without its sign would give 65496
    // instead of -40.
    intptr_t lp = MakePointParam(c.x, c.y);
    EXPECT_EQ(PointParamX(lp), c.x);
    EXPECT_EQ(PointParamY(lp), c.y);
  }
  // x goes in the low half and y in the high half.
  EXPECT_EQ(MakePointParam(0x12, 0x34), 0x00340012);
  EXPECT_EQ(LowWord(MakeLongParam(FD_CLOSE_TEST, 10054)), FD_CLOSE_TEST);
  EXPECT_EQ(HighWord(MakeLongParam(FD_CLOSE_TEST, 10054)), 10054);
}

}  // namespace
