#pragma once
// Tallies kept in Redis, shared by every server and kept across restarts.
// The table is answered at once from a bounded cache: a player's tally is
// asked of Redis the first time the player is looked up, and every result is
// counted there by increments (so two servers never overwrite each other),
// after which the cache takes what Redis holds.
#include <memory>
#include <string>
#include <unordered_map>

#include "server/DirectoryPublisher.h"
#include "server/PlayerStatistics.h"

class RedisPlayerStats final : public IPlayerStatistics {
 public:
  static constexpr size_t kMaxCached = 20000;

  explicit RedisPlayerStats(DirectoryPublisher& publisher) : publisher_(publisher) {}
  ~RedisPlayerStats() override { *alive_ = false; }

  PlayerTally Lookup(const std::string& name) const override;
  PlayerTally Record(const std::string& name, FrameOutcome outcome) override;

 private:
  PlayerTally& Entry(const std::string& name, bool& isNew) const;
  DirectoryPublisher::TallyDone Update(const std::string& name) const;

  DirectoryPublisher& publisher_;
  // By GBK name; a lookup fills it, so it changes under const calls.
  mutable std::unordered_map<std::string, PlayerTally> cache_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
