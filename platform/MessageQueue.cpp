/*
 * Merges messages posted by any thread with native events into one FIFO and hands them to each
 * window's WindowProc, along with WM_TIMER calls made directly from the timer list. The loops
 * alternate between dispatching and WaitForWork, which sleeps on the condition variable or, when
 * an event source is set, inside that source; wakers therefore signal both. The mutex guards the
 * FIFO, the window set, the flags and the source pointer, but not the timers. It is released
 * before a WindowProc runs, so handlers may post, set timers or unregister windows.
 */
#include "platform/MessageQueue.h"

#include <algorithm>
#include <chrono>

#include "platform/Window.h"

namespace {
// Windows raises shorter timer periods to this minimum as well.
constexpr uint32_t kMinimumTimerPeriod = 10;
}  // namespace

MessageQueue::MessageQueue(Clock& clock) : clock_(clock) {
  // A manual clock does not pass by itself: each advance wakes the loop so
  // that it can deliver the timers that became due.
  if (clock_.IsManual()) clockListener_ = clock_.AddAdvanceListener([this] { Wake(); });
}

MessageQueue::~MessageQueue() {
  if (clockListener_) clock_.RemoveAdvanceListener(clockListener_);
}

bool MessageQueue::Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  EventSource* source;
  {
    std::lock_guard lock(mutex_);
    // Checked under the same lock as the push, so nothing can be queued for a window after
    // UnregisterWindow has purged its messages.
    if (!window || !windows_.count(window)) return false;
    posted_.push_back(Message{window, message, wParam, lParam});
    source = source_;
    cv_.notify_one();
  }
  if (source) source->Wake();
  return true;
}

void MessageQueue::PostQuit(int exitCode) {
  EventSource* source;
  {
    std::lock_guard lock(mutex_);
    // Quit is a flag, not a queued message: Run still dispatches whatever is in the FIFO before it
    // ends.
    quit_ = true;
    exitCode_ = exitCode;
    source = source_;
    cv_.notify_one();
  }
  if (source) source->Wake();
}

bool MessageQueue::QuitPosted() const {
  std::lock_guard lock(mutex_);
  return quit_;
}

size_t MessageQueue::PostedCount() const {
  std::lock_guard lock(mutex_);
  return posted_.size();
}

void MessageQueue::Wake() {
  EventSource* source;
  {
    std::lock_guard lock(mutex_);
    // Remembers a wake that comes while nobody is waiting; the next WaitForWork then does not
    // block.
    woken_ = true;
    source = source_;
    cv_.notify_one();
  }
  if (source) source->Wake();
}

void MessageQueue::SetEventSource(EventSource* source) {
  std::lock_guard lock(mutex_);
  source_ = source;
}

void MessageQueue::RegisterWindow(Window* window) {
  std::lock_guard lock(mutex_);
  windows_.insert(window);
}

void MessageQueue::UnregisterWindow(Window* window) {
  {
    std::lock_guard lock(mutex_);
    windows_.erase(window);
    std::erase_if(posted_, [&](const Message& m) { return m.window == window; });
  }
  std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

bool MessageQueue::IsRegistered(Window* window) const {
  std::lock_guard lock(mutex_);
  return windows_.count(window) != 0;
}

void MessageQueue::RemovePosted(Window* window, uint32_t message, uintptr_t wParam) {
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [&](const Message& m) {
    return m.window == window && m.message == message && m.wParam == wParam;
  });
}

void MessageQueue::SetTimer(Window* window, uintptr_t id, uint32_t periodMs) {
  uint32_t period = std::max(periodMs, kMinimumTimerPeriod);
  uint32_t due = clock_.TickCount() + period;
  for (Timer& t : timers_) {
    if (t.window == window && t.id == id) {
      t.period = period;
      t.due = due;
      return;
    }
  }
  timers_.push_back(Timer{window, id, period, due});
}

bool MessageQueue::KillTimer(Window* window, uintptr_t id) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

int MessageQueue::MsUntilNextTimer() const {
  if (timers_.empty()) return -1;
  uint32_t now = clock_.TickCount();
  int best = -1;
  for (const Timer& t : timers_) {
    // With now at 1000, a timer due at 1030 gives 30 and one already due gives 0. Unsigned
    // subtraction keeps this right across a wrap of the tick count.
    int wait = TickReached(now, t.due) ? 0 : int(t.due - now);
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

bool MessageQueue::DispatchOne() {
  Message m;
  {
    std::lock_guard lock(mutex_);
    if (posted_.empty()) return false;
    // Taken off the queue before the call, so a nested loop started by the handler does not
    // deliver it again.
    m = posted_.front();
    posted_.pop_front();
    // True means a message was consumed, even if no handler ran; the callers' loops must go on to
    // the messages behind it.
    if (!windows_.count(m.window)) return true;  // destroyed meanwhile
  }
  m.window->WindowProc(m.message, m.wParam, m.lParam);
  return true;
}

int MessageQueue::DispatchDueTimers() {
  // Handlers may set and kill timers, so collect the due ones first and look
  // each up again before delivering it.
  uint32_t now = clock_.TickCount();
  std::vector<std::pair<Window*, uintptr_t>> due;
  for (const Timer& t : timers_)
    if (TickReached(now, t.due)) due.emplace_back(t.window, t.id);
  int count = 0;
  for (const auto& [dueWindow, dueId] : due) {
    Window* window = dueWindow;
    uintptr_t id = dueId;
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.window == window && t.id == id; });
    // An earlier handler in this pass may have killed or restarted this timer, or a nested loop
    // may have delivered it already; its due time then lies past now and it is skipped.
    if (it == timers_.end() || !TickReached(now, it->due)) continue;
    // Set before the call, because the handler may change timers_ and invalidate the iterator, and
    // a nested loop must not find the timer still due. With period 10, due 1000 and now 1035, one
    // tick is delivered and the next is due at 1045.
    it->due = now + it->period;  // late ticks are not made up
    window->WindowProc(WM_TIMER, id, 0);
    ++count;
  }
  return count;
}

int MessageQueue::PumpPending() {
  size_t queued;
  {
    std::lock_guard lock(mutex_);
    queued = posted_.size();
  }
  // Only what was queued when we started: a handler that posts to itself
  // must not keep this pass going for ever.
  int count = 0;
  // Ends early when a nested loop inside a handler has already drained the queue.
  for (size_t i = 0; i < queued && DispatchOne(); ++i) ++count;
  count += DispatchDueTimers();
  EventSource* source;
  {
    std::lock_guard lock(mutex_);
    source = source_;
  }
  if (source) source->AfterDispatch();
  return count;
}

// Blocks until there may be work, at most maxWaitMs (negative: no limit, 0: only collect native
// events). It dispatches nothing, and it may return with nothing to do, so callers check
// everything again.
void MessageQueue::WaitForWork(int maxWaitMs) {
  if (clock_.IsManual() && maxWaitMs > 0) maxWaitMs = -1;  // only an advance brings a timer due
  EventSource* source;
  {
    std::unique_lock lock(mutex_);
    source = source_;
    // With work already waiting, native events are still collected (without
    // blocking) so that input never starves behind posts and due timers.
    if (!posted_.empty() || quit_ || woken_ || maxWaitMs == 0) {
      woken_ = false;
      maxWaitMs = 0;
      if (!source) return;
    } else if (!source) {
      auto ready = [&] { return !posted_.empty() || quit_ || woken_; };
      if (maxWaitMs < 0) cv_.wait(lock, ready);
      else cv_.wait_for(lock, std::chrono::milliseconds(maxWaitMs), ready);
      woken_ = false;
      return;
    }
  }
  native_.clear();
  // Called without the mutex, so other threads can post and wake the source while it blocks.
  source->Wait(maxWaitMs, native_);
  std::lock_guard lock(mutex_);
  // Wakes that arrived during the wait are used up here, since the caller goes on to check posts
  // and timers anyway.
  woken_ = false;
  for (const Message& m : native_)
    if (windows_.count(m.window)) posted_.push_back(m);
}

int MessageQueue::PumpOnce(int maxWaitMs) {
  int next = MsUntilNextTimer();
  int wait = maxWaitMs;
  // The shorter wait wins, with negative meaning none: 50 with a timer due in 20 waits 20, -1 with
  // the same timer also 20, and 50 without timers 50.
  if (next >= 0 && (wait < 0 || next < wait)) wait = next;
  WaitForWork(wait);
  return PumpPending();
}

int MessageQueue::Run() {
  for (;;) {
    PumpPending();
    {
      std::lock_guard lock(mutex_);
      if (quit_ && posted_.empty()) {
        // Cleared so that Run can be called again. Posts left over from the bounded pass above
        // keep the loop going until they are dispatched.
        quit_ = false;
        return exitCode_;
      }
    }
    if (idle_) idle_();
    WaitForWork(MsUntilNextTimer());
  }
}

bool MessageQueue::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    if (done()) return true;
    // Unlike PumpPending this has no bound: messages posted by handlers are dispatched in the same
    // sweep, until done() holds or the queue is empty.
    while (DispatchOne())
      if (done()) return true;
    // Timers due together are delivered as one batch before done() is asked again.
    if (DispatchDueTimers() > 0 && done()) return true;
    EventSource* source;
    {
      std::lock_guard lock(mutex_);
      if (quit_ && posted_.empty()) return false;
      source = source_;
    }
    if (source) source->AfterDispatch();
    if (idle_) idle_();
    WaitForWork(MsUntilNextTimer());
  }
}
