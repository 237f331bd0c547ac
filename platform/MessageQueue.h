#pragma once
// The window thread's message queue: a thread-safe FIFO of posted messages,
// the window timers, and the message loops that dispatch both.
//
// Post works from any thread and wakes a waiting loop at once. Everything else
// (the loops, timers, dispatching) belongs to the window thread. Posted
// messages are dispatched in posting order; WM_TIMER is generated when a timer
// is due and no posted message is waiting, at most once per timer per pass
// (a late timer is not made up).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

#include "platform/Clock.h"
#include "platform/EventSource.h"
#include "platform/Message.h"

class MessageQueue {
 public:
  explicit MessageQueue(Clock& clock = DefaultClock());
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  Clock& GetClock() const { return clock_; }

  // Any thread. Queues the message for a live window of this queue; false when
  // the window is not (or no longer) registered here.
  bool Post(Window* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  // Any thread. Ends Run with exitCode (a nested loop returns first).
  void PostQuit(int exitCode);

  // Runs until the quit message; returns its exit code.
  int Run();
  // A nested loop: dispatches messages and timers until done() is true
  // (checked after each dispatch) or the quit message arrives. Returns false
  // on quit; the quit then stays pending for the outer Run.
  bool RunUntil(const std::function<bool()>& done);
  // Dispatches every message already queued and every timer already due,
  // without waiting. Returns the number of messages dispatched.
  int PumpPending();
  // Waits up to maxWaitMs for something to do, then does PumpPending.
  int PumpOnce(int maxWaitMs);
  bool QuitPosted() const;
  // Number of posted messages waiting (any thread).
  size_t PostedCount() const;

  // Window timers: WM_TIMER (wParam id, lParam 0) to window about every
  // periodMs. Setting an existing (window, id) restarts it with the new period.
  void SetTimer(Window* window, uintptr_t id, uint32_t periodMs);
  bool KillTimer(Window* window, uintptr_t id);
  // Milliseconds until the next timer is due (0 when one is due), or -1.
  int MsUntilNextTimer() const;

  // Called by Run and RunUntil each time the queue has been emptied, before
  // they wait (null: nothing). A window that paused its frame timer while
  // nothing moved starts it again here when something changed.
  void SetIdleHandler(std::function<void()> handler) { idle_ = std::move(handler); }

  // The OS window's event source; null goes back to the plain wait.
  void SetEventSource(EventSource* source);

  // Drops queued messages matching (window, message, wParam): e.g. the
  // notices of a socket that was just closed.
  void RemovePosted(Window* window, uint32_t message, uintptr_t wParam);

  // Called by Window; the queue dispatches only to registered windows.
  void RegisterWindow(Window* window);
  void UnregisterWindow(Window* window);
  bool IsRegistered(Window* window) const;

 private:
  struct Timer {
    Window* window;
    uintptr_t id;
    uint32_t period;
    uint32_t due;
  };
  void WaitForWork(int maxWaitMs);
  bool DispatchOne();
  int DispatchDueTimers();
  void Wake();

  Clock& clock_;
  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<Message> posted_;
  std::set<Window*> windows_;
  bool quit_ = false;
  bool woken_ = false;
  int exitCode_ = 0;
  EventSource* source_ = nullptr;
  int clockListener_ = 0;
  std::vector<Timer> timers_;  // window thread only
  std::vector<Message> native_;  // scratch for the event source
  std::function<void()> idle_;
};
