/*
 * Runs shot simulations on a fixed set of threads fed by one queue. Submit adds a job under the
 * mutex and wakes a thread; Loop takes the oldest, simulates it unlocked and delivers the result
 * on that same thread. The flag stop_ ends the waiting, is handed to the running simulations and
 * suppresses results that finish late.
 */
#include "server/PhysicsWorker.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

PhysicsWorker::PhysicsWorker(int threads, Simulate simulate, int niceness, bool idleClass)
    : simulate_(std::move(simulate)) {
  if (!simulate_) {
    simulate_ = [](const ShotJob& job, const std::atomic<bool>& stop) {
      return SimulateShot(job.before, job.shot, kMaxShotSteps, &stop);
    };
  }
  if (threads <= 0) threads = DefaultThreads();
  for (int i = 0; i < threads; ++i) {
    threads_.emplace_back([this, niceness, idleClass] {
      bool idle = false;
      if (idleClass) {
        const sched_param none{};
        idle = pthread_setschedparam(pthread_self(), SCHED_IDLE, &none) == 0;
      }
      // Per thread on Linux, relative to the process's own niceness (which a
      // privileged process could otherwise raise by mistake); a failure only
      // leaves the priority as it was.
      if (!idle && niceness > 0) {
        const id_t self = id_t(syscall(SYS_gettid));
        // getpriority can return -1 as a real niceness, so only errno tells a failure apart. The
        // sum is capped at 19, the weakest priority: 16 plus 5 gives 19.
        errno = 0;
        const int now = getpriority(PRIO_PROCESS, self);
        if (errno == 0) (void)setpriority(PRIO_PROCESS, self, std::min(19, now + niceness));
      }
      Loop();
    });
  }
}

PhysicsWorker::~PhysicsWorker() { Stop(); }

int PhysicsWorker::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when unknown, which becomes -1 here and then 1; 8 cores give
  // 7.
  return std::max(1, int(cores) - 1);
}

void PhysicsWorker::Submit(const ShotJob& job, Deliver deliver) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    jobs_.push_back(Job{job, std::move(deliver)});
    waiting_.store(jobs_.size(), std::memory_order_relaxed);
  }
  wake_.notify_one();
}

void PhysicsWorker::Stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so that a worker between testing its condition and going to sleep cannot
    // miss the wake-up.
    stop_ = true;
    // Swapped out so the waiting jobs and their callbacks are destroyed after the lock is
    // released.
    dropped.swap(jobs_);
    waiting_.store(0, std::memory_order_relaxed);
  }
  wake_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

void PhysicsWorker::Loop() {
  while (true) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
      waiting_.store(jobs_.size(), std::memory_order_relaxed);
    }
    running_.fetch_add(1, std::memory_order_relaxed);
    ShotSimulation result = simulate_(job.shot, stop_);
    running_.fetch_sub(1, std::memory_order_relaxed);
    // A simulation may finish normally just as Stop begins; its result is discarded too.
    if (stop_) return;
    if (result.stopped) continue;  // cut short: no layout to hand back
    job.deliver(std::move(result));
  }
}
