#pragma once
// Where the server keeps its players' statistics. A table asks for a
// player's record when it lists the player and records one result per
// player when a frame ends; nothing else reads or writes them. Only players
// who sat at a frame get a record: a name that only binds to watch costs
// nothing here.
#include <cstddef>
#include <string>

#include "server/PlayerRecord.h"

// How one frame ended for one player.
enum class FrameOutcome { WIN, LOSS, ESCAPE };

// The rating points a result is worth: +10 a win, -5 a loss, -20 an escape.
int32_t ScoreChange(FrameOutcome outcome);

// The statistics after one more frame: the total counts every frame, wins
// and losses their own, and an escape its own. Counts stop at INT32_MAX rather than wrap.
PlayerTally Counted(PlayerTally tally, FrameOutcome outcome);

class IPlayerStatistics {
 public:
  virtual ~IPlayerStatistics() = default;
  // The player's statistics; all zero for a player with no frame recorded.
  virtual PlayerTally Lookup(const std::string& name) const = 0;
  // Counts one finished frame for the player and answers the new statistics.
  virtual PlayerTally Record(const std::string& name, FrameOutcome outcome) = 0;
};
