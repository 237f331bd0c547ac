#pragma once
// The shell's player directory as the game sees it.
#include "client/net/IPlayerInfo.h"

struct IPlayerDirectory {
  virtual IPlayerInfo* GetSeatPlayer(int seat) = 0;  // slot 0: null when the seat is empty
  virtual IPlayerInfo* FindPlayer(int userId) = 0;   // slot 1: null when unknown
};
