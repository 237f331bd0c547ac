#pragma once
// A process-wide mutex waited for without time-out. Like the Windows mutex it
// stands in for, the owning thread may lock it again (recursive), so a handler
// that runs under it can call code that takes it too.
#include <mutex>

class ProcessMutex {
 public:
  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }
  void Lock() { lock(); }
  void Unlock() { unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// The one instance shared by the simulation thread and the window thread
// (ball positions).
ProcessMutex& TableMutex();
