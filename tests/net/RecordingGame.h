/*
 * Turns the notifications a game receives into text lines in calls, so a test can compare names,
 * arguments and order in one go. The notifications go through Log, which also supplies the S_OK
 * they return. The plain queries answer with fixed values and leave no line. The bytes of the
 * latest table snapshot are kept as well, since its line gives only the length.
 */
#pragma once
// A game that logs the calls the room handler makes, one line per call.
#include <cstdint>
#include <string>
#include <vector>

#include "client/net/IGameModule.h"
#include "client/net/IRoomEvents.h"

struct RecordingGame : IGameModule, IRoomEvents {
  std::vector<std::string> calls;
  std::vector<uint8_t> snapshot;

  // Gives seat and name as "1,bob"; without a player the name is empty and the comma stays, as in
  // "1,".
  static std::string Who(int seat, IPlayerInfo* p) {
    char name[32] = {};
    if (p) p->GetName(name);
    return std::to_string(seat) + "," + name;
  }
  HRESULT Log(std::string s) {
    calls.push_back(std::move(s));
    return S_OK;
  }

  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // There is no reference counting: Release never deletes, so whoever creates the object must keep
  // it alive while it is in use.
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  HRESULT SetSite(IGameSite*) override { return Log("SetSite"); }
  HRESULT TableJoined() override { return Log("TableJoined"); }
  HRESULT PlayersListed() override { return Log("PlayersListed"); }
  HRESULT MatchStarted() override { return Log("MatchStarted"); }
  HRESULT MatchEnded() override { return Log("MatchEnded"); }
  HRESULT OnTableSnapshot(const uint8_t* body, uint16_t length) override {
    // Copied, so a test can look at the bytes after the call; the next snapshot replaces them.
    snapshot.assign(body, body + length);
    return Log("OnTableSnapshot(" + std::to_string(length) + ")");
  }
  HRESULT ShowServerError(const char*) override { return Log("ShowServerError"); }
  HRESULT PlayerStateChanged(int seat, int state, IPlayerInfo* p) override {
    char name[32] = {};
    if (p) p->GetName(name);
    return Log("PlayerStateChanged(" + std::to_string(seat) + "," + std::to_string(state) + "," + name + ")");
  }
  // Logs only the id and the length; the body is not kept.
  HRESULT OnGameMessage(int id, const uint8_t*, uint16_t length) override {
    return Log("OnGameMessage(" + std::to_string(id) + "," + std::to_string(length) + ")");
  }
  // Answers 0 without a line, so asking does not disturb the expected sequence.
  int CanExit() override { return 0; }
  HRESULT ResetTable() override { return Log("ResetTable"); }
  HRESULT ClearTable() override { return Log("ClearTable"); }
  HRESULT MatchReadyRequest() override { return Log("MatchReadyRequest"); }
  HRESULT SetMatchSession(int flag) override { return Log("SetMatchSession(" + std::to_string(flag) + ")"); }
  int Reserved17() override { return 0; }
  HRESULT PlayerEntered(int seat, IPlayerInfo* p) override { return Log("PlayerEntered(" + Who(seat, p) + ")"); }
  HRESULT PlayerLeft(int seat, IPlayerInfo* p) override { return Log("PlayerLeft(" + Who(seat, p) + ")"); }
  HRESULT PlayerOffline(int seat, IPlayerInfo* p) override { return Log("PlayerOffline(" + Who(seat, p) + ")"); }
  HRESULT PlayerBack(int seat, IPlayerInfo* p) override { return Log("PlayerBack(" + Who(seat, p) + ")"); }
};
