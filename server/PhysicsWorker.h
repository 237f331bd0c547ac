#pragma once
// Threads that re-simulate shots away from the network thread. A job carries
// its own copy of the layout and the shot; the result goes to the job's
// delivery function on the worker thread, which hands it back to the table's
// thread. The workers share nothing with the tables but this queue.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "server/ShotRunner.h"

class PhysicsWorker {
 public:
  // Called on a worker thread with the result.
  using Deliver = std::function<void(ShotSimulation&&)>;
  // What a worker runs for each job: SimulateShot, or a wrapper of it. It
  // should give up early once stop is set.
  using Simulate = std::function<ShotSimulation(const ShotJob& job, const std::atomic<bool>& stop)>;

  // threads <= 0: DefaultThreads(). idleClass puts the threads in the
  // kernel's idle class (SCHED_IDLE): they run only on what the process's
  // other threads and the machine leave over, so the network thread, which
  // has a player waiting, preempts them at once. Where that is refused, and
  // without idleClass, niceness > 0 lowers their priority by that much below
  // the process's.
  explicit PhysicsWorker(int threads, Simulate simulate = {}, int niceness = 0, bool idleClass = false);
  ~PhysicsWorker();
  PhysicsWorker(const PhysicsWorker&) = delete;
  PhysicsWorker& operator=(const PhysicsWorker&) = delete;

  // One thread fewer than the machine has cores (the network thread has
  // one), at least one.
  static int DefaultThreads();

  // Any thread. Ignored after Stop.
  void Submit(const ShotJob& job, Deliver deliver);
  // Drops the jobs still waiting, lets the running ones give up and joins
  // the threads; no delivery is made once it returns. Any thread but a worker's.
  void Stop();

  int ThreadCount() const { return int(threads_.size()); }
  // For the metrics, from any thread: jobs waiting for a thread, and jobs
  // being simulated now.
  size_t Waiting() const { return waiting_.load(std::memory_order_relaxed); }
  size_t Running() const { return running_.load(std::memory_order_relaxed); }

 private:
  struct Job {
    ShotJob shot;
    Deliver deliver;
  };
  void Loop();

  Simulate simulate_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> waiting_{0};
  std::atomic<size_t> running_{0};
  std::vector<std::thread> threads_;
};
