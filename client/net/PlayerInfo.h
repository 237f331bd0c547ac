#pragma once
// One player known at the table: the record the room messages fill and the
// directory hands to the game through IPlayerInfo.
#include <cstdint>

#include "client/net/IPlayerInfo.h"
#include "client/net/PlayerState.h"
#include "client/net/PlayerStats.h"

class PlayerInfo final : public IPlayerInfo {
 public:
  static constexpr int kNameSize = 32;

  int faceId = 0;             // face picture number, 0..999
  int userId = 0;             // the server's user id
  char name[kNameSize] = {};  // GBK nickname, the key room messages name a player by
  uint16_t seat = 0;          // seat index
  int state = PLAYER_SEATED;  // a PlayerState
  PlayerStats stats = {};

  // Back to the state of a fresh record, for recycling.
  void Reset();

  HRESULT QueryInterface(const GUID& id, void** out) override;
  uint32_t AddRef() override { return 0; }
  uint32_t Release() override { return 0; }
  int Reserved3() override { return 0; }
  BOOL IsSeated() override { return state != PLAYER_WATCHER; }
  int GetSeat() override { return seat; }
  void GetName(char* buf) override;
  int GetFaceId() override { return faceId; }
  void GetStats(PlayerStats* out) override;
  int GetState() override { return state; }
  int Reserved10() override { return 1; }
  int GetUserId() override { return userId; }
};
