#pragma once
// The game object as the shell drives it. Ids of the four interfaces the game
// object answers in QueryInterface.
#include <cstdint>

#include "client/net/IGameSite.h"
#include "client/net/IPlayerInfo.h"
#include "interfaces/Guid.h"
#include "interfaces/HResult.h"

constexpr GUID IID_IGameModule = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B36B0B}");
constexpr GUID IID_IRoomEvents = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B3AB0B}");
constexpr GUID IID_IAdminMessages = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B3CB0B}");
constexpr GUID IID_IPlayerFace = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B3DB0B}");

struct IGameModule {
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;  // slot 0
  virtual uint32_t AddRef() = 0;                                   // 1
  virtual uint32_t Release() = 0;                                  // 2
  virtual HRESULT SetSite(IGameSite* site) = 0;                    // 3: first call of all
  virtual HRESULT TableJoined() = 0;                               // 4: player list received
  virtual HRESULT PlayersListed() = 0;                             // 5: right after TableJoined
  virtual HRESULT MatchStarted() = 0;                              // 6: game message 17
  virtual HRESULT MatchEnded() = 0;                                // 7: game message 27
  // Slot 8: a table snapshot of length bytes (game message 24, room message
  // 109). The length travels with the body so that the game can check it.
  virtual HRESULT OnTableSnapshot(const uint8_t* body, uint16_t length) = 0;
  virtual HRESULT ShowServerError(const char* text) = 0;  // 9: game message 26, GBK
  virtual HRESULT PlayerStateChanged(int seat, int state, IPlayerInfo* player) = 0;  // 10
  virtual HRESULT OnGameMessage(int id, const uint8_t* body, uint16_t length) = 0;   // 11
  virtual int CanExit() = 0;                  // 12: 0 = may leave, negative = stay
  virtual HRESULT ResetTable() = 0;           // 13
  virtual HRESULT ClearTable() = 0;           // 14: the directory was cleared
  virtual HRESULT MatchReadyRequest() = 0;    // 15
  virtual HRESULT SetMatchSession(int flag) = 0;  // 16
  virtual int Reserved17() = 0;               // 17: returns 0
};
