/*
 * Counts frame results into a map of tallies held in memory; looking up an unknown name answers a
 * default tally without adding an entry.
 */
#include "server/PlayerStats.h"

void ApplyOutcome(PlayerTally& t, FrameOutcome outcome, int32_t points) {
  ++t.total;
  if (outcome == FrameOutcome::kWin) ++t.wins;
  if (outcome == FrameOutcome::kLoss) ++t.losses;
  if (outcome == FrameOutcome::kEscape) ++t.escapes;
  t.score += points;
}

PlayerTally MemoryPlayerStats::Lookup(const std::string& name) {
  auto it = tallies_.find(name);
  return it == tallies_.end() ? PlayerTally{} : it->second;
}

PlayerTally MemoryPlayerStats::Record(const std::string& name, FrameOutcome outcome, int32_t points) {
  // Indexing creates the entry on a player's first result.
  PlayerTally& t = tallies_[name];
  ApplyOutcome(t, outcome, points);
  return t;
}
