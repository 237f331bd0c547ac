#pragma once
// Room message ids and sub-codes, and the room messages the client sends.
//
// A room message body is one sub-code byte followed by GBK text (not
// terminated on the wire); records in the text are fields joined by '`'.
#include <cstdint>
#include <string_view>
#include <vector>

enum RoomMessageId : uint8_t {
  ROOM_PLAYER = 108,  // single-player changes by name
  ROOM_MATCH = 109,   // ready request or table snapshot
  ROOM_LEAVE = 110,   // a player left
  ROOM_READY = 112,   // ready and match start
  ROOM_TABLE = 130,   // player list, greeting, session
};

constexpr int kRoomFirstId = 96;
constexpr int kRoomLastId = 253;
constexpr int kGameFirstId = 1;
constexpr int kGameLastId = 95;
constexpr char kFieldSeparator = '`';

// The connect greeting: 130, sub-code 0, "400`CVR`1".
std::vector<uint8_t> BuildGreeting();
// The acknowledgement of a match start: 130, sub-code 1, no text.
std::vector<uint8_t> BuildMatchSessionAck();
// The ready message: 112, sub-code 1, the own name without a terminator.
std::vector<uint8_t> BuildReady(std::string_view ownName);
