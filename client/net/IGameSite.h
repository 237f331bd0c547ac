#pragma once
// What the shell offers the game object: sending and the player directory.
#include <cstdint>

#include "client/net/IPlayerDirectory.h"
#include "client/net/IPlayerInfo.h"
#include "interfaces/HResult.h"

struct IGameModule;

struct IGameSite {
  // Sends message id with its body through the link; returns 0.
  virtual int Send(uint8_t id, const void* body, uint16_t length) = 0;  // slot 0
  virtual HRESULT GetPlayerDirectory(IPlayerDirectory** out) = 0;       // 1
  virtual HRESULT GetSelf(IPlayerInfo** out) = 0;                       // 2: null when unknown
  virtual HRESULT GetGame(IGameModule** out) = 0;                       // 3
};
