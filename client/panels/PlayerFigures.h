#pragma once
// The figures a player card shows, worked out from the player's statistics:
// games (wins and losses; draws do not count), win rate, the skill value and
// the cue it earns. Statistics come from the server and may be anything, so
// the sums are made in 64 bits.
#include <cstdint>
#include <string>

struct PlayerFigures {
  int64_t games = 0;
  double winRate = 0;  // percent; 0 without games
  int64_t skill = 0;   // wins x 5 + losses + draws x 2 - escapes x 2
};

PlayerFigures FiguresOf(int32_t wins, int32_t losses, int32_t draws, int32_t escapes);
// "胜率:75.00%", or "胜率:0.0%" without games (GBK).
std::string WinRateText(const PlayerFigures& figures);
// The cue a skill value earns: 0 up to 999, 1 up to 9999, 2 up to 99999, 3 above.
int CueKind(int64_t skill);
// "使用球杆:..." for the skill value (GBK).
const char* CueText(int64_t skill);
