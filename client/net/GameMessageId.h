#pragma once
// Ids of the game family of messages (1..95). The frame around a body is the
// link's; ids 96..253 belong to the room protocol.
#include <cstdint>

enum GameMessageId : uint8_t {
  MSG_CHAT = 1,             // both: ChatRecord
  MSG_MATCH_START = 17,     // server: a game starts; client: acknowledgement (no body)
  MSG_READY_AGAIN = 18,     // client: uint8 own seat
  MSG_CUEBALL_MOVE = 19,    // both: int32 x, int32 y
  MSG_CUEBALL_PLACED = 20,  // client: int32 x, int32 y
  MSG_AIM_MOVE = 21,        // both: int32 x, int32 y
  MSG_SHOT = 22,            // client: ShotParams (24 bytes)
  MSG_SHOT_REPORT = 23,     // client: 22 BallPlacement + ShotOutcome (292 bytes)
  MSG_TABLE_SNAPSHOT = 24,  // server: TableSnapshot
  MSG_TIMEOUT = 25,         // client: none; server: int8 count, int8 limit
  MSG_SERVER_ERROR = 26,    // server: zero-terminated text
  MSG_MATCH_END = 27,       // server: body unused
  MSG_FORCE_EXIT = 28,      // server: text, never shown
  MSG_SYSTEM_TEXT = 29,     // server: text, length = body length
  MSG_CONCEDE_SHOT = 30,    // client: none
  MSG_GIVE_UP = 31,         // client: none
};

// The highest id of the game family; everything above is a room message.
constexpr int GAME_MESSAGE_LAST = 95;

inline bool IsGameMessageId(int id) { return id >= 1 && id <= GAME_MESSAGE_LAST; }
