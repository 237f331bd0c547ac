#pragma once
// Handles the room messages (ids 96..253): keeps the player directory up to
// date and tells the game through IGameModule and IRoomEvents.
#include <cstdint>
#include <functional>
#include <string_view>

#include "client/net/IGameModule.h"
#include "client/net/IRoomEvents.h"
#include "client/net/PlayerDirectory.h"

class RoomProtocol {
 public:
  // showWindow shows (true) or hides (false) the shell window, for 130/5.
  RoomProtocol(PlayerDirectory& directory, IGameModule* game, IRoomEvents* events,
               std::function<void(bool)> showWindow);

  // One room message; unknown ids, sub-codes, names and malformed records are
  // ignored, so a frame never fails because of its content.
  void Handle(uint8_t id, const uint8_t* body, uint16_t length);

 private:
  void OnTable(uint8_t subCode, std::string_view text);
  void OnPlayer(uint8_t subCode, std::string_view text);
  void OnLeave(uint8_t subCode, std::string_view text);
  void OnReady(uint8_t subCode, std::string_view text);
  void OnMatch(const uint8_t* body, uint16_t length);

  void PlayerList(std::string_view text);
  void PlayerJoined(std::string_view text);
  void StatisticsUpdate(std::string_view text);
  void PlayerLeaves(std::string_view name);
  void SetStateByName(std::string_view name, int state);
  void ClearDirectory();

  PlayerDirectory& directory_;
  IGameModule* game_;
  IRoomEvents* events_;
  std::function<void(bool)> showWindow_;
};
