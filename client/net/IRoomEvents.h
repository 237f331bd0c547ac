#pragma once
// Players coming and going at the table, told to the game by the shell.
#include <cstdint>

#include "client/net/IPlayerInfo.h"
#include "interfaces/Guid.h"
#include "interfaces/HResult.h"

struct IRoomEvents {
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;  // slot 0
  virtual uint32_t AddRef() = 0;                                   // 1
  virtual uint32_t Release() = 0;                                  // 2
  virtual HRESULT PlayerEntered(int seat, IPlayerInfo* player) = 0;  // 3
  virtual HRESULT PlayerLeft(int seat, IPlayerInfo* player) = 0;     // 4
  virtual HRESULT PlayerOffline(int seat, IPlayerInfo* player) = 0;  // 5
  virtual HRESULT PlayerBack(int seat, IPlayerInfo* player) = 0;     // 6: offered to a host
};
