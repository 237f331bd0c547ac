#pragma once
// Player statistics in this process's memory, for the life of the server.
// Only players who sat at a frame have a record, and the records are capped:
// when a new player would go past the cap, the player whose last frame is the
// oldest is forgotten (starts again from zero if seen again). A record is a
// name and five numbers, about 150 bytes with the bookkeeping.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

#include "server/PlayerStatistics.h"

class MemoryStatistics final : public IPlayerStatistics {
 public:
  static constexpr size_t kDefaultCapacity = 100000;

  explicit MemoryStatistics(size_t capacity = kDefaultCapacity);

  PlayerTally Lookup(const std::string& name) const override;
  PlayerTally Record(const std::string& name, FrameOutcome outcome) override;

  // Players with a record.
  size_t Size() const { return index_.size(); }

 private:
  struct Entry {
    std::string name;
    PlayerTally tally;
  };

  size_t capacity_;
  std::list<Entry> order_;  // most recently played first
  std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};
