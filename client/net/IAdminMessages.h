#pragma once
// Messages a hosting lobby may hand the game: kind 1 plays the replay file the
// text names, kind 2 shows the text as an administrator message.
#include <cstdint>

#include "interfaces/Guid.h"
#include "interfaces/HResult.h"

enum AdminMessageKind : int {
  ADMIN_PLAY_REPLAY = 1,
  ADMIN_SHOW_TEXT = 2,
};

struct IAdminMessages {
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;  // slot 0
  virtual uint32_t AddRef() = 0;                                   // 1
  virtual uint32_t Release() = 0;                                  // 2
  // Slot 3: returns 1 for the kinds above, 0 for any other kind.
  virtual int Notify(int kind, int unused, const char* text) = 0;
};
