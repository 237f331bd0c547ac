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
#include "server/PlayerStats.h"

class RedisPlayerStats final : public PlayerStats {
 public:
  static constexpr size_t kMaxCached = 20000;

  explicit RedisPlayerStats(DirectoryPublisher& publisher) : publisher_(publisher) {}
  ~RedisPlayerStats() override { *alive_ = false; }

  PlayerTally Lookup(const std::string& name) override;
  PlayerTally Record(const std::string& name, FrameOutcome outcome, int32_t points) override;

 private:
  PlayerTally& Entry(const std::string& name, bool& isNew);
  DirectoryPublisher::TallyDone Update(const std::string& name);

  DirectoryPublisher& publisher_;
  std::unordered_map<std::string, PlayerTally> cache_;  // by GBK name
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
