#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/ManualClock.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

namespace {

// Records every message its procedure sees.
class RecordingWindow : public Window {
 public:
  using Window::Window;
  ~RecordingWindow() override { Destroy(); }
  struct Seen {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
  };
  std::vector<Seen> seen;
  std::function<void(uint32_t, uintptr_t, intptr_t)> onMessage;

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    seen.push_back({message, wParam, lParam});
    if (onMessage) onMessage(message, wParam, lParam);
    return DefaultProc(message, wParam, lParam);
  }
};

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
      for (int i = 0; i < kEach; ++i) PostMessage(&window, WM_USER + 1, uintptr_t(t), i);
    });
  for (auto& th : threads) th.join();
  queue.PumpPending();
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
  window.PostMessage(WM_USER, 2, 0);
  EXPECT_EQ(queue.Run(), 3);
  ASSERT_EQ(window.seen.size(), 3u);  // WM_CREATE, then both posts
  EXPECT_EQ(window.seen[2].wParam, 2u);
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
  EXPECT_FALSE(queue.RunUntil([] { return false; }));
  EXPECT_EQ(queue.Run(), 5);
}

TEST(WindowTimers, FireByTheManualClockWithoutMakingUpLateTicks) {
  ManualClock clock;
  MessageQueue queue(clock);
  RecordingWindow window(queue);
  ASSERT_TRUE(window.Create());
  window.SetTimer(4513, 500);
  window.SetTimer(4514, 50);
  clock.Advance(49);
  queue.PumpPending();
  EXPECT_TRUE(TimerIds(window).empty());
}

}  // namespace
