/*
 * Works out a card's figures from raw win, loss, draw and escape counts, and words the win rate
 * and the cue as GBK text.
 */
#include "client/panels/PlayerFigures.h"

#include <cstdio>

#include "platform/Gbk.h"

PlayerFigures FiguresOf(int32_t wins, int32_t losses, int32_t draws, int32_t escapes) {
  PlayerFigures f;
  f.games = int64_t(wins) + losses;
  if (f.games > 0) f.winRate = double(wins) * 100.0 / double(f.games);
  // 10 wins, 4 losses, 3 draws and 2 escapes give 50 + 4 + 6 - 4 = 56. Many escapes make it
  // negative, which CueKind puts in kind 0.
  f.skill = int64_t(wins) * 5 + losses + int64_t(draws) * 2 - int64_t(escapes) * 2;
  return f;
}

std::string WinRateText(const PlayerFigures& f) {
  // Nonsense statistics (negative games) show as no games.
  if (f.games <= 0) return GbkText("胜率:0.0%");
  char text[64];
  std::snprintf(text, sizeof text, "%s%5.2f%%", GbkText("胜率:"), f.winRate);
  return text;
}

int CueKind(int64_t s) { return s <= 999 ? 0 : s <= 9999 ? 1 : s <= 99999 ? 2 : 3; }

const char* CueText(int64_t s) {
  static const char* const kCues[] = {"使用球杆:普通木头杆", "使用球杆:精雕花纹木头杆", "使用球杆:高级蓝玉球杆",
                                      "使用球杆:至尊蓝玉球杆"};
  return GbkText(kCues[CueKind(s)]);
}
