#pragma once
// The game's view of one player record of the shell's directory. The
// directory owns the record: AddRef and Release do nothing.
#include <cstdint>

#include "client/net/PlayerStats.h"
#include "interfaces/Guid.h"
#include "interfaces/HResult.h"

constexpr GUID IID_IPlayerInfo = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B39B0B}");

struct IPlayerInfo {
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;  // slot 0
  virtual uint32_t AddRef() = 0;                                   // 1: returns 0
  virtual uint32_t Release() = 0;                                  // 2: returns 0
  virtual int Reserved3() = 0;                                     // 3: returns 0
  virtual BOOL IsSeated() = 0;                                     // 4: not a watcher
  virtual int GetSeat() = 0;                                       // 5
  virtual void GetName(char* buf) = 0;                             // 6: at most 32 bytes
  virtual int GetFaceId() = 0;                                     // 7
  virtual void GetStats(PlayerStats* out) = 0;                     // 8: the 72-byte block
  virtual int GetState() = 0;                                      // 9: a PlayerState
  virtual int Reserved10() = 0;                                    // 10: returns 1
  virtual int GetUserId() = 0;                                     // 11
};
