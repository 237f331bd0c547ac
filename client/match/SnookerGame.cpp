#include "client/match/SnookerGame.h"

#include <utility>

#include "client/net/GameMessageId.h"
#include "client/net/IHostWindow.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

namespace {
std::string Name(IPlayerInfo* player) {
  if (!player) return "-";
  char name[32] = {};
  player->GetName(name);
  name[sizeof name - 1] = '\0';
  return name;
}

std::string SeatAndName(int seat, IPlayerInfo* player) { return std::to_string(seat) + "," + Name(player); }
}  // namespace

HRESULT SnookerGame::QueryInterface(const GUID& id, void** out) {
  if (!out) return E_FAIL;
  if (id == IID_IGameModule) *out = static_cast<IGameModule*>(this);
  else if (id == IID_IRoomEvents) *out = static_cast<IRoomEvents*>(this);
  else if (id == IID_IAdminMessages) *out = static_cast<IAdminMessages*>(this);
  else if (id == IID_IPlayerFace) *out = static_cast<IPlayerFace*>(this);
  else {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ++refs_;
  return S_OK;
}

void SnookerGame::Record(std::string call) {
  calls_.push_back(std::move(call));
  if (calls_.size() > kLogLimit) calls_.pop_front();
}

HRESULT SnookerGame::SetSite(IGameSite* site) {
  site_ = site;
  chat_.SetSite(site);
  Record("SetSite");
  return S_OK;
}
HRESULT SnookerGame::TableJoined() {
  Record("TableJoined");
  IPlayerInfo* self = nullptr;
  if (site_) site_->GetSelf(&self);
  match_.ownSeat = self && self->IsSeated() ? self->GetSeat() : SEAT_NONE;
  return S_OK;
}
HRESULT SnookerGame::PlayersListed() {
  Record("PlayersListed");
  return S_OK;
}
HRESULT SnookerGame::MatchStarted() {
  Record("MatchStarted");
  match_.tableActive = true;
  // The server waits for this acknowledgement before the first snapshot.
  if (site_) site_->Send(MSG_MATCH_START, nullptr, 0);
  return S_OK;
}
HRESULT SnookerGame::MatchEnded() {
  Record("MatchEnded");
  match_.tableActive = false;
  return S_OK;
}
HRESULT SnookerGame::OnTableSnapshot(const uint8_t* body, uint16_t length) {
  Record("OnTableSnapshot(" + std::to_string(length) + ")");
  messages_.OnTableSnapshot(body, length);
  return S_OK;
}
HRESULT SnookerGame::ShowServerError(const char* text) {
  Record(std::string("ShowServerError(") + (text ? text : "") + ")");
  ShowMessageBox(text ? text : "", GbkText("游戏出错"), MB_OK);
  match_.phase = PHASE_NONE;
  if (IHostWindow* host = HostWindow()) host->RequestExit();
  return S_OK;
}
HRESULT SnookerGame::PlayerStateChanged(int seat, int state, IPlayerInfo* player) {
  Record("PlayerStateChanged(" + std::to_string(seat) + "," + std::to_string(state) + "," + Name(player) + ")");
  RenderCard(seat, player);  // the statistics may have changed
  return S_OK;
}
HRESULT SnookerGame::OnGameMessage(int id, const uint8_t* body, uint16_t length) {
  Record("OnGameMessage(" + std::to_string(id) + "," + std::to_string(length) + ")");
  messages_.OnGameMessage(id, body, length);
  return S_OK;
}
int SnookerGame::CanExit() {
  Record("CanExit");
  return exitAnswer_;
}
HRESULT SnookerGame::ResetTable() {
  Record("ResetTable");
  match_.phase = PHASE_NONE;
  scene_.ResetScene();
  return S_OK;
}
HRESULT SnookerGame::ClearTable() {
  Record("ClearTable");
  match_.phase = PHASE_NONE;
  scene_.ResetScene();
  scene_.ShowPracticeButton(true);
  return S_OK;
}
HRESULT SnookerGame::MatchReadyRequest() {
  Record("MatchReadyRequest");
  return S_OK;
}
HRESULT SnookerGame::SetMatchSession(int flag) {
  Record("SetMatchSession(" + std::to_string(flag) + ")");
  return S_OK;
}

HRESULT SnookerGame::PlayerEntered(int seat, IPlayerInfo* player) {
  Record("PlayerEntered(" + SeatAndName(seat, player) + ")");
  RenderCard(seat, player);
  return S_OK;
}
HRESULT SnookerGame::PlayerLeft(int seat, IPlayerInfo* player) {
  Record("PlayerLeft(" + SeatAndName(seat, player) + ")");
  if ((seat == 0 || seat == 1) && player && player->IsSeated()) {
    panels_.ResetCustomFace(OwnSide(seat));
    scene_.Bar().SetCustomFace(OwnSide(seat) ? SeatBar::SIDE_OWN : SeatBar::SIDE_OTHER, nullptr);
  }
  return S_OK;
}
HRESULT SnookerGame::PlayerOffline(int seat, IPlayerInfo* player) {
  Record("PlayerOffline(" + SeatAndName(seat, player) + ")");
  return S_OK;
}
HRESULT SnookerGame::PlayerBack(int seat, IPlayerInfo* player) {
  Record("PlayerBack(" + SeatAndName(seat, player) + ")");
  return S_OK;
}

int SnookerGame::Notify(int kind, int, const char* text) {
  Record("Notify(" + std::to_string(kind) + "," + (text ? text : "") + ")");
  return kind == ADMIN_PLAY_REPLAY || kind == ADMIN_SHOW_TEXT ? 1 : 0;
}

HRESULT SnookerGame::SetPlayerFace(int seat, IPlayerInfo* player, const char* file) {
  Record("SetPlayerFace(" + SeatAndName(seat, player) + "," + (file ? file : "") + ")");
  // The name comes from outside: a refused one leaves the built-in face.
  if ((seat == 0 || seat == 1) && player && player->IsSeated()) {
    panels_.SetCustomFace(OwnSide(seat), file);
    scene_.Bar().SetCustomFace(OwnSide(seat) ? SeatBar::SIDE_OWN : SeatBar::SIDE_OTHER, panels_.SmallFace(OwnSide(seat)));
    RenderCard(seat, player);
  }
  return S_OK;
}

void SnookerGame::RenderCard(int seat, IPlayerInfo* player) {
  if (seat != 0 && seat != 1) return;
  if (!player || !player->IsSeated()) return;
  const bool own = OwnSide(seat);
  panels_.Card(own).Render(CardInfoOf(player), &panels_.Faces().ForSide(own));
}

// IMatchView ------------------------------------------------------------------

void SnookerGame::ShowChat(const ChatRecord& chat) {
  Show("Chat(" + std::to_string(chat.sender) + "," + GbkToUtf8(chat.text) + ")");
}

void SnookerGame::MoveRemoteCueBall(const TablePoint& point) {
  scene_.View().GlideCueBall(point, true);
  Show("CueBall(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")");
}

void SnookerGame::ShowRemoteAim(const TablePoint& point) {
  scene_.View().GlideAim(point, true);
  Show("Aim(" + std::to_string(point.x) + "," + std::to_string(point.y) + ")");
}

void SnookerGame::ShowSystemMessage(const std::string& gbkText) { Show("SystemMessage(" + GbkToUtf8(gbkText) + ")"); }

void SnookerGame::HideStartButtons() {
  scene_.ShowPracticeButton(false);
  Show("HideStartButtons");
}

void SnookerGame::RequestExit() {
  if (IHostWindow* host = HostWindow()) host->RequestExit();
}

void SnookerGame::SetPlacements(const BallPlacement* placements, int count) {
  if (placements && count > 0) scene_.View().Simulation().SetPlacements(placements, size_t(count));
  Show("SetPlacements(" + std::to_string(count) + ")");
}
