#pragma once
// A player's statistics as the room records carry them. The game copies the
// whole 72-byte block through IPlayerInfo::GetStats; only the first six are used.
#include <cstdint>

struct PlayerStats {
  int32_t values[18];  // [0] first record statistic, [1] score, [2] wins,
                       // [3] losses, [4] draws, [5] escapes; the rest stay zero
};
static_assert(sizeof(PlayerStats) == 72);

enum PlayerStatIndex : int {
  STAT_FIRST = 0,
  STAT_SCORE = 1,
  STAT_WINS = 2,
  STAT_LOSSES = 3,
  STAT_DRAWS = 4,
  STAT_ESCAPES = 5,
};
