#pragma once
// Writes this server's part of the shared table directory to Redis from a
// thread of its own, so the game thread never waits on Redis. The game thread
// hands over the latest picture of its tables (only the newest is kept) and
// tally changes (a bounded queue); answers come back through post. When Redis
// is away the loss is logged once, the link is retried with growing pauses,
// and play goes on; table pictures are simply replaced by newer ones.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/MetricsText.h"
#include "server/PlayerStatistics.h"
#include "server/ServerLog.h"
#include "server/directory/DirectoryRecord.h"
#include "server/directory/RedisLink.h"

class DirectoryPublisher {
 public:
  static constexpr size_t kMaxQueuedJobs = 10000;
  static constexpr int kRedisTimeoutMs = 1000;
  static constexpr int kFirstRetryMs = 100;
  static constexpr int kLongestRetryMs = 5000;
  // Index members older than this (their tables long expired) are pruned.
  static constexpr int64_t kIndexPruneMs = 60000;

  using Post = std::function<void(std::function<void()>)>;  // runs a task on the game thread
  using TallyDone = std::function<void(const PlayerTally&)>;

  struct Presence {
    std::string name;  // UTF-8
    int table = 0;
  };

  DirectoryPublisher(directory::RedisTarget target, std::string server, int ttlMs, ServerLog& log, Post post);
  ~DirectoryPublisher();
  DirectoryPublisher(const DirectoryPublisher&) = delete;
  DirectoryPublisher& operator=(const DirectoryPublisher&) = delete;

  void Start();
  // Removes every entry this server wrote (a clean stop), writes what tallies
  // are still queued, and ends the thread. Bounded by the Redis time-outs.
  void Stop();

  // The latest picture; replaces one not yet written.
  void Publish(std::vector<directory::TableEntry> tables, std::vector<Presence> presence);
  // Counts a result in the player's tally; done gets the tally Redis then
  // holds (on the game thread; not called when Redis cannot be reached).
  void RecordResult(const std::string& utf8Name, FrameOutcome outcome, int32_t points, TallyDone done);
  // Reads a tally; done as above.
  void LoadTally(const std::string& utf8Name, TallyDone done);

  // For the log and benchmarks: pictures written, jobs refused when the queue was full.
  uint64_t PicturesWritten() const;
  uint64_t JobsDropped() const;
  // For the metrics: whether the link to Redis is up now, and the tally jobs waiting.
  bool LinkUp() const { return linkUp_.load(std::memory_order_relaxed); }
  size_t JobsWaiting() const;
  void WriteMetrics(MetricsText& out) const;

 private:
  struct Picture {
    std::vector<directory::TableEntry> tables;
    std::vector<Presence> presence;
  };
  struct Job {
    std::string name;
    bool record = false;
    FrameOutcome outcome = FrameOutcome::WIN;
    int32_t points = 0;
    TallyDone done;
  };

  void Run();
  bool EnsureConnected(std::unique_lock<std::mutex>& lock);
  bool WritePicture(const Picture& picture);
  bool RunJob(const Job& job);
  void RemoveEverything();
  void LinkFailed(const std::string& why);
  static bool ReadTally(const redisReply* reply, PlayerTally& out);

  const directory::RedisTarget target_;
  const std::string server_;
  const int ttlMs_;
  ServerLog& log_;
  Post post_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Picture> pending_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  uint64_t written_ = 0;
  uint64_t dropped_ = 0;
  bool droppedLogged_ = false;
  std::atomic<bool> linkUp_{false};

  // The thread's own.
  directory::RedisLink link_;
  bool lossLogged_ = false;
  bool everConnected_ = false;
  int retryMs_ = kFirstRetryMs;
  std::set<std::string> tableKeys_;     // written so far, removed at a clean stop
  std::set<std::string> presenceKeys_;
  std::thread thread_;
};
