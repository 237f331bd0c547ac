#pragma once
// What a player at the table is doing, as the room messages report it.

enum PlayerState : int {
  PLAYER_SEATED = 2,   // sitting, not ready
  PLAYER_READY = 3,    // pressed Start
  PLAYER_WATCHER = 4,  // watching, has no seat
  PLAYER_PLAYING = 5,  // in the running game
  PLAYER_OFFLINE = 6,  // lost the connection
  PLAYER_AWAY = 7,     // the seat is kept for this player, who is not here yet (or any more)
};
