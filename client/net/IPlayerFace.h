#pragma once
// Lets a hosting lobby set the face picture of a seated player.
#include <cstdint>

#include "client/net/IPlayerInfo.h"
#include "interfaces/Guid.h"
#include "interfaces/HResult.h"

struct IPlayerFace {
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;  // slot 0
  virtual uint32_t AddRef() = 0;                                   // 1
  virtual uint32_t Release() = 0;                                  // 2
  virtual HRESULT SetPlayerFace(int seat, IPlayerInfo* player, const char* file) = 0;  // 3
};
