/*
 * Resets a player record for reuse and copies its data out to callers, ignoring null buffers.
 */
#include "client/net/PlayerInfo.h"

#include <cstring>

void PlayerInfo::Reset() {
  faceId = 0;
  userId = 0;
  std::memset(name, 0, sizeof name);
  seat = 0;
  state = PLAYER_SEATED;
  stats = {};
}

HRESULT PlayerInfo::QueryInterface(const GUID& id, void** out) {
  if (!out) return E_FAIL;
  if (id == IID_IPlayerInfo) {
    *out = static_cast<IPlayerInfo*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

void PlayerInfo::GetName(char* buf) {
  // Copies all 32 bytes whatever the name's length, so buf must hold that many.
  if (buf) std::memcpy(buf, name, sizeof name);
}

void PlayerInfo::GetStats(PlayerStats* out) {
  if (out) *out = stats;
}
