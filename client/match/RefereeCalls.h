#pragma once
// What the referee says about one table snapshot: the referee lines in the
// order they are added to the message history, the pictures of the referee
// display in the order they are shown (the last one stays), and the points
// that rise on a seat's side. Computed from the snapshot alone so that the
// live game and a replay show the same calls.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/TableSnapshot.h"

struct RefereeCallInput {
  const TableSnapshot* snapshot = nullptr;
  std::string names[2];  // GBK player names by seat
  int ownSeat = -1;      // the own player's seat, -1 when watching
  bool ownSeated = false;
  // A replay shows the concede with both names and picks picture 14 when the
  // striker is the recording's own seat.
  bool replay = false;
};

struct RefereeCalls {
  struct Line {
    std::string text;  // GBK
    uint32_t colour;
  };
  std::vector<Line> lines;
  std::vector<int> pictures;  // SystemTextOverlay picture numbers, in order
  int value = 0;              // the event value drawn with a numbered picture
  bool rising = false;        // bit 0x004: the value rises on risingSeat's side
  int risingSeat = 0;
};

RefereeCalls MakeRefereeCalls(const RefereeCallInput& in);

// The turn announcements; empty when nothing is announced (other target
// codes, a seat above 1, or the game is over).
std::string AnnounceStart(const TableSnapshot& s, const std::string& strikerName);
std::string AnnounceContinue(const TableSnapshot& s, const std::string& strikerName);

// Formats a GBK pattern with %s / %d arguments (the pattern itself is UTF-8
// source text converted once).
std::string FormatGbk(const char* utf8Pattern, const std::string& a, const std::string& b = {});
