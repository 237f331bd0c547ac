/*
 * Carries table pictures and tally changes to Redis on a thread of its own. Publish, RecordResult
 * and LoadTally leave work under mutex_ and wake Run, which connects, sends the tally jobs and
 * then the picture, and holds no lock while it talks to Redis. Commands are pipelined: each Append
 * must be matched by one NextReply, in order, or later replies would be taken for the wrong
 * command. The link, the written keys and the retry pause belong to that thread alone.
 */
#include "server/DirectoryPublisher.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

int64_t UnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Names the hash field a result adds to; a value outside the three cases counts as a loss.
const char* OutcomeField(FrameOutcome outcome) {
  switch (outcome) {
    case FrameOutcome::WIN: return "wins";
    case FrameOutcome::LOSS: return "losses";
    case FrameOutcome::ESCAPE: return "escapes";
  }
  return "losses";
}

}  // namespace

DirectoryPublisher::DirectoryPublisher(directory::RedisTarget target, std::string server, int ttlMs, ServerLog& log,
                                       Post post)
    : target_(std::move(target)), server_(std::move(server)), ttlMs_(ttlMs), log_(log), post_(std::move(post)) {}

DirectoryPublisher::~DirectoryPublisher() { Stop(); }

void DirectoryPublisher::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

// The flag is set under the lock so that Run cannot miss it between testing its condition and
// falling asleep. The join comes after the lock is released, because Run needs the lock to finish.
// A second call finds nothing to join, so the destructor may repeat it.
void DirectoryPublisher::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void DirectoryPublisher::Publish(std::vector<directory::TableEntry> tables, std::vector<Presence> presence) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    pending_ = Picture{std::move(tables), std::move(presence)};
  }
  wake_.notify_one();
}

void DirectoryPublisher::RecordResult(const std::string& utf8Name, FrameOutcome outcome, int32_t points,
                                      TallyDone done) {
  Job job{utf8Name, true, outcome, points, std::move(done)};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (jobs_.size() >= kMaxQueuedJobs) {
      // One line is logged per spell of overflow: droppedLogged_ stays set until Run next takes
      // the queue, while dropped_ counts each refused job.
      ++dropped_;
      if (!droppedLogged_) log_.Write("directory: queue full, tally of %s not written", utf8Name.c_str());
      droppedLogged_ = true;
      return;
    }
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void DirectoryPublisher::LoadTally(const std::string& utf8Name, TallyDone done) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_ || jobs_.size() >= kMaxQueuedJobs) return;  // the player simply shows the local tally
    jobs_.push_back(Job{utf8Name, false, FrameOutcome::WIN, 0, std::move(done)});
  }
  wake_.notify_one();
}

uint64_t DirectoryPublisher::PicturesWritten() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

uint64_t DirectoryPublisher::JobsDropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

size_t DirectoryPublisher::JobsWaiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return jobs_.size();
}

// Copies the numbers under the lock and formats them after it, so the other threads are held up
// only briefly.
void DirectoryPublisher::WriteMetrics(MetricsText& out) const {
  uint64_t written = 0, dropped = 0;
  size_t waiting = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    written = written_;
    dropped = dropped_;
    waiting = jobs_.size();
  }
  out.Gauge("cuevora_directory_up", "1 while the link to the Redis table directory is up.", LinkUp() ? 1 : 0);
  out.Counter("cuevora_directory_pictures_written_total", "Pictures of the tables written to the directory.",
              double(written));
  out.Gauge("cuevora_directory_jobs_waiting", "Tally changes waiting to be written.", double(waiting));
  out.Counter("cuevora_directory_jobs_dropped_total", "Tally changes dropped because the queue was full.",
              double(dropped));
}

void DirectoryPublisher::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || pending_ || !jobs_.empty(); });
    if (stopping_) break;
    if (!EnsureConnected(lock)) continue;
    std::optional<Picture> picture = std::move(pending_);
    // Moving from an optional leaves it engaged, so without the reset the wait would end at once
    // on an emptied picture.
    pending_.reset();
    std::deque<Job> jobs;
    jobs.swap(jobs_);
    droppedLogged_ = false;
    lock.unlock();
    bool ok = true;
    while (!jobs.empty()) {
      // A job whose commands went out is not sent again: a tally counted
      // twice is worse than one lost with the link.
      Job job = std::move(jobs.front());
      jobs.pop_front();
      if (!RunJob(job)) {
        ok = false;
        break;
      }
    }
    if (ok && picture) ok = WritePicture(*picture);
    lock.lock();
    if (ok && picture) ++written_;
    if (!ok) {
      // Jobs not yet tried go back in front of those queued meanwhile, last one first, so the
      // order holds: 2 and 3 left over with 4 newly queued give 2, 3, 4. The job that failed is
      // not among them.
      while (!jobs.empty()) {
        jobs_.push_front(std::move(jobs.back()));
        jobs.pop_back();
      }
      if (picture && !pending_) pending_ = std::move(picture);
    }
  }
  // A clean stop: queued tallies first, then this server's entries go at once.
  std::deque<Job> jobs;
  jobs.swap(jobs_);
  lock.unlock();
  std::string error;
  if (!link_.Connected() && !link_.Connect(target_, kRedisTimeoutMs, error)) {
    if (!jobs.empty() || !tableKeys_.empty())
      log_.Write("directory: Redis unreachable at stop (%s); entries expire by themselves", error.c_str());
    return;
  }
  // Only results are written now; a waiting load changes nothing in Redis and is dropped.
  for (const Job& job : jobs)
    if (job.record && !RunJob(job)) break;
  RemoveEverything();
  link_.Disconnect();
}

// Entered and left with the lock held, but connects without it, so Publish does not wait for a
// time-out. A failure pauses before returning false, and Run then tests stopping_ again.
bool DirectoryPublisher::EnsureConnected(std::unique_lock<std::mutex>& lock) {
  if (link_.Connected()) return true;
  lock.unlock();
  std::string error;
  const bool ok = link_.Connect(target_, kRedisTimeoutMs, error);
  lock.lock();
  if (ok) {
    if (lossLogged_ || !everConnected_)
      log_.Write("directory: writing to Redis at %s:%u as server '%s'", target_.host.c_str(), target_.port,
                 server_.c_str());
    lossLogged_ = false;
    everConnected_ = true;
    linkUp_.store(true, std::memory_order_relaxed);
    retryMs_ = kFirstRetryMs;
    return true;
  }
  LinkFailed(error);
  // Ends early only for a stop: new pictures and jobs also notify wake_, but must not cut the
  // pause short. The pauses run 100, 200, 400 and so on to 3200, then stay at 5000 ms.
  wake_.wait_for(lock, std::chrono::milliseconds(retryMs_), [this] { return stopping_; });
  retryMs_ = std::min(retryMs_ * 2, kLongestRetryMs);
  return false;
}

void DirectoryPublisher::LinkFailed(const std::string& why) {
  linkUp_.store(false, std::memory_order_relaxed);
  if (lossLogged_) return;
  lossLogged_ = true;
  log_.Write("directory: Redis at %s:%u unreachable (%s); play goes on, retrying", target_.host.c_str(), target_.port,
             why.c_str());
}

bool DirectoryPublisher::WritePicture(const Picture& picture) {
  const int64_t now = UnixMillis();
  const std::string ttl = std::to_string(ttlMs_);
  // Index scores are expiry times: at 1000000 with a ttl of 6000 a table gets 1006000, and members
  // scored below 940000 are pruned further down.
  const std::string expiry = std::to_string(now + ttlMs_);
  size_t commands = 0;
  std::vector<std::string> zadd = {"ZADD", directory::kTableIndexKey};
  for (const directory::TableEntry& e : picture.tables) {
    const std::string key = directory::TableKey(server_, e.table);
    link_.Append({"SET", key, directory::EncodeTableEntry(e), "PX", ttl});
    ++commands;
    zadd.push_back(expiry);
    zadd.push_back(key);
    tableKeys_.insert(key);
  }
  // ZADD without members is an error, so a picture with no tables skips it.
  if (zadd.size() > 2) {
    link_.Append(zadd);
    ++commands;
  }
  std::set<std::string> presence;
  for (const Presence& p : picture.presence) {
    const std::string key = directory::PlayerKey(p.name);
    link_.Append({"SET", key, directory::PresenceValue(server_, p.table), "PX", ttl});
    ++commands;
    presence.insert(key);
  }
  // Appended, not "(" + text: GCC 12 warns falsely (-Wrestrict) on that form at -O3.
  std::string pruneBelow = "(";
  pruneBelow += std::to_string(now - kIndexPruneMs);
  link_.Append({"ZREMRANGEBYSCORE", directory::kTableIndexKey, "-inf", pruneBelow});
  ++commands;
  // Replaced, not merged: the key of a player who has left is no longer refreshed and runs out by
  // its PX.
  presenceKeys_ = std::move(presence);
  bool refused = false;
  std::string refusal;
  for (size_t i = 0; i < commands; ++i) {
    directory::Reply r = link_.NextReply();
    if (!r) {
      LinkFailed(link_.Error());
      return false;
    }
    // Reading goes on after a refusal, so that no reply is left over for the next command; only
    // the first text is kept for the log.
    if (r->type == REDIS_REPLY_ERROR && !refused) {
      refused = true;
      refusal.assign(r->str, r->len);
    }
  }
  if (refused) log_.Write("directory: Redis refused a write: %s", refusal.c_str());
  return true;
}

// MULTI and EXEC make the three increments take effect together. Their five replies come before
// that of HGETALL, so the sixth holds the tally with this result already in it; a load reads just
// one reply.
bool DirectoryPublisher::RunJob(const Job& job) {
  const std::string key = directory::TallyKey(job.name);
  size_t replies = 1;
  if (job.record) {
    link_.Append({"MULTI"});
    link_.Append({"HINCRBY", key, "total", "1"});
    link_.Append({"HINCRBY", key, OutcomeField(job.outcome), "1"});
    link_.Append({"HINCRBY", key, "score", std::to_string(job.points)});
    link_.Append({"EXEC"});
    replies += 5;
  }
  link_.Append({"HGETALL", key});
  directory::Reply last;
  for (size_t i = 0; i < replies; ++i) {
    last = link_.NextReply();
    if (!last) {
      LinkFailed(link_.Error());
      if (job.record) log_.Write("directory: the link broke while counting a result of %s", job.name.c_str());
      return false;
    }
  }
  PlayerTally tally;
  if (job.done && ReadTally(last.get(), tally)) {
    TallyDone done = job.done;
    // The callback belongs to the game thread, so it is posted together with its own copy of the
    // tally.
    post_([done = std::move(done), tally] { done(tally); });
  }
  return true;
}

// A player without a hash yields an empty array and so the default tally. The caller's tally
// changes only when the whole reply could be read.
bool DirectoryPublisher::ReadTally(const redisReply* reply, PlayerTally& out) {
  if (!reply || reply->type != REDIS_REPLY_ARRAY || reply->elements % 2 != 0) return false;
  PlayerTally t;
  for (size_t i = 0; i + 1 < reply->elements; i += 2) {
    const redisReply* field = reply->element[i];
    const redisReply* value = reply->element[i + 1];
    // Eleven characters are enough for -2147483648, the longest int32; an 11-digit number beyond
    // the range still fits strtoll and is clamped below.
    if (field->type != REDIS_REPLY_STRING || value->type != REDIS_REPLY_STRING || value->len > 11) return false;
    const std::string name(field->str, field->len);
    const long long v = std::strtoll(std::string(value->str, value->len).c_str(), nullptr, 10);
    const int32_t n = int32_t(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    if (name == "score") t.score = n;
    else if (name == "total") t.total = n;
    else if (name == "wins") t.wins = n;
    else if (name == "losses") t.losses = n;
    else if (name == "draws") t.draws = n;
    else if (name == "escapes") t.escapes = n;
  }
  out = t;
  return true;
}

void DirectoryPublisher::RemoveEverything() {
  std::vector<std::string> tables(tableKeys_.begin(), tableKeys_.end());
  size_t commands = 0;
  // Batches of 500 bound the length of each command: 1200 tables take three rounds and six
  // replies.
  for (size_t i = 0; i < tables.size(); i += 500) {
    std::vector<std::string> del = {"DEL"}, zrem = {"ZREM", directory::kTableIndexKey};
    for (size_t j = i; j < std::min(tables.size(), i + 500); ++j) {
      del.push_back(tables[j]);
      zrem.push_back(tables[j]);
    }
    link_.Append(del);
    link_.Append(zrem);
    commands += 2;
  }
  if (!presenceKeys_.empty()) {
    std::vector<std::string> del = {"DEL"};
    del.insert(del.end(), presenceKeys_.begin(), presenceKeys_.end());
    link_.Append(del);
    ++commands;
  }
  for (size_t i = 0; i < commands; ++i)
    if (!link_.NextReply()) return;
  log_.Write("directory: removed this server's %zu tables", tables.size());
  tableKeys_.clear();
  presenceKeys_.clear();
}
