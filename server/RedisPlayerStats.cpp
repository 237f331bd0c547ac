#include "server/RedisPlayerStats.h"

#include "platform/Gbk.h"

PlayerTally& RedisPlayerStats::Entry(const std::string& name, bool& isNew) const {
  auto it = cache_.find(name);
  isNew = it == cache_.end();
  if (!isNew) return it->second;
  // Every name a table ever shows passes here, watchers' too: past the cap
  // the cache starts again and tallies are read anew when needed.
  if (cache_.size() >= kMaxCached) cache_.clear();
  return cache_[name];
}

DirectoryPublisher::TallyDone RedisPlayerStats::Update(const std::string& name) const {
  std::weak_ptr<bool> alive = alive_;
  return [this, alive, name](const PlayerTally& tally) {
    if (auto a = alive.lock(); a && *a) {
      bool isNew = false;
      Entry(name, isNew) = tally;
    }
  };
}

PlayerTally RedisPlayerStats::Lookup(const std::string& name) const {
  bool isNew = false;
  PlayerTally& t = Entry(name, isNew);
  if (isNew) publisher_.LoadTally(GbkToUtf8(name), Update(name));
  return t;
}

PlayerTally RedisPlayerStats::Record(const std::string& name, FrameOutcome outcome) {
  const int32_t points = ScoreChange(outcome);
  bool isNew = false;
  PlayerTally& t = Entry(name, isNew);
  t = Counted(t, outcome);
  const PlayerTally after = t;
  publisher_.RecordResult(GbkToUtf8(name), outcome, points, Update(name));
  return after;
}
