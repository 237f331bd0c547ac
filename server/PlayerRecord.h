#pragma once
// The text records the room messages carry about a player.
//
// Player record (130/2 lists, 130/4): sixteen fields joined by '`':
//   0 name, 1 userId, 2 "0", 3 score, 4 "" seated / "1" watcher, 5 total games,
//   6 "0", 7 "0", 8 wins, 9 losses, 10 draws, 11 "0", 12 faceId, 13 seat,
//   14 ready "1"/"0", 15 "1" when the seat is kept for a player who is not
//   connected (planned, or dropped and held), else "0". Field 15 was unused,
//   so a client that ignores it still reads the record as before.
// A run of backticks reads as one empty field, so field 4 of a seated player
// is the only field ever left empty.
//
// Statistics update (108/6): name, "0", score, total, "0", "0", wins, losses, draws.
#include <cstdint>
#include <string>

struct PlayerTally {
  int32_t score = 0;   // rating points: +10 a win, -5 a loss, -20 an escape
  int32_t total = 0;   // games played, escapes included
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t draws = 0;
  int32_t escapes = 0;  // frames left while in play (counted in total too)
};

struct PlayerRecord {
  std::string name;     // GBK, validated
  int32_t userId = 0;   // > 0
  PlayerTally tally;
  bool watcher = false;
  int faceId = 0;       // 0..999
  int seat = 0;         // 0 or 1, also for watchers
  bool ready = false;
  bool away = false;    // listed for a kept seat, not connected
};

std::string FormatPlayerRecord(const PlayerRecord& record);
std::string FormatStatsUpdate(const std::string& name, const PlayerTally& tally);
