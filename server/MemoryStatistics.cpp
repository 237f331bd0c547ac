/*
 * Keeps the tallies in a list ordered by latest recorded frame, with a hash index of iterators
 * into it. Recording moves or adds the player at the front, while a lookup leaves the order alone.
 */
#include "server/MemoryStatistics.h"

MemoryStatistics::MemoryStatistics(size_t capacity) : capacity_(capacity ? capacity : 1) {}

PlayerTally MemoryStatistics::Lookup(const std::string& name) const {
  const auto it = index_.find(name);
  return it == index_.end() ? PlayerTally{} : it->second->tally;
}

PlayerTally MemoryStatistics::Record(const std::string& name, FrameOutcome outcome) {
  auto it = index_.find(name);
  if (it != index_.end()) {
    order_.splice(order_.begin(), order_, it->second);
  } else {
    if (index_.size() >= capacity_) {
      // The index entry goes first, because its key is read from the node that pop_back destroys.
      index_.erase(order_.back().name);
      order_.pop_back();
    }
    order_.push_front(Entry{name, PlayerTally{}});
    it = index_.emplace(name, order_.begin()).first;
  }
  it->second->tally = Counted(it->second->tally, outcome);
  return it->second->tally;
}
