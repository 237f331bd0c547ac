#include "server/PhysicsWorker.h"

#include <algorithm>

PhysicsWorker::PhysicsWorker(int threads, Simulate simulate) : simulate_(std::move(simulate)) {
  if (!simulate_) {
    simulate_ = [](const ShotJob& job, const std::atomic<bool>& stop) {
      return SimulateShot(job.before, job.shot, kMaxShotSteps, &stop);
    };
  }
  if (threads <= 0) threads = DefaultThreads();
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

PhysicsWorker::~PhysicsWorker() { Stop(); }

int PhysicsWorker::DefaultThreads() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::max(1, int(cores) - 1);
}

void PhysicsWorker::Submit(const ShotJob& job, Deliver deliver) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    jobs_.push_back(Job{job, std::move(deliver)});
  }
  wake_.notify_one();
}

void PhysicsWorker::Stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
}

size_t PhysicsWorker::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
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
    }
    ShotSimulation result = simulate_(job.shot, stop_);
    if (stop_) return;
    job.deliver(std::move(result));
  }
}
