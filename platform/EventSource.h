#pragma once
// A source of native events (the OS window) that a MessageQueue waits on in
// place of its own condition variable, so that one wait covers both the
// native events and the messages posted from other threads.
#include <vector>

#include "platform/Message.h"

class EventSource {
 public:
  virtual ~EventSource() = default;
  // Waits up to timeoutMs (negative: no limit) for native events or Wake,
  // appends the messages they translate to, and returns. Window thread only.
  virtual void Wait(int timeoutMs, std::vector<Message>& out) = 0;
  // Any thread: makes a current or the next Wait return at once.
  virtual void Wake() = 0;
  // Called after the queue dispatched a batch of messages (e.g. to present
  // what was drawn).
  virtual void AfterDispatch() {}
};
