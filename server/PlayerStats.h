#pragma once
// Where a table keeps its players' tallies: look a player up, record a frame's
// result. The table asks on its own thread and never waits: an implementation
// backed by a remote store answers from what it holds and fills in later.
#include <cstdint>
#include <map>
#include <string>

#include "server/PlayerRecord.h"

enum class FrameOutcome { kWin, kLoss, kEscape };

class PlayerStats {
 public:
  virtual ~PlayerStats() = default;
  // name: GBK, as at the table.
  virtual PlayerTally Lookup(const std::string& name) = 0;
  // Counts one frame (total + 1, and wins, losses or escapes + 1) and adds
  // points to the score. Returns the tally after it.
  virtual PlayerTally Record(const std::string& name, FrameOutcome outcome, int32_t points) = 0;
};

// Adds one result to a tally, the one rule every store follows.
void ApplyOutcome(PlayerTally& tally, FrameOutcome outcome, int32_t points);

// The tallies in memory, for the life of the process.
class MemoryPlayerStats final : public PlayerStats {
 public:
  PlayerTally Lookup(const std::string& name) override;
  PlayerTally Record(const std::string& name, FrameOutcome outcome, int32_t points) override;

 private:
  std::map<std::string, PlayerTally> tallies_;
};
