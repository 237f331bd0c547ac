#include "client/match/SnookerGame.h"

#include <cstdio>
#include <utility>

#include "client/net/GameMessageId.h"
#include "client/net/IHostWindow.h"
#include "client/replay/ReplayError.h"
#include "client/replay/ReplayFileName.h"
#include "platform/Files.h"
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

SnookerGame::SnookerGame() {
  replay_.SetSink(this);
  scene_.shotReleased = [this](const ShotParams& shot, const std::array<BallPlacement, table::kBallCount>& before) {
    if (!replay_.Recording()) return;
    ShotRecord record;
    record.seat = uint8_t(match_.OwnSeated() ? match_.ownSeat : 0);
    for (size_t i = 0; i < SHOT_RECORD_BALLS; ++i) record.placements[i] = before[i];
    record.shot = shot;
    // The recorded shot starts from whole-pixel positions, as a match's
    // shots start from the server's layout: the layout kept is then exactly
    // the one played, and its replay ends where this shot ends.
    scene_.View().Simulation().SetPlacements(record.placements, SHOT_RECORD_BALLS);
    replay_.RecordShot(record);
  };
  scene_.ballsStopped = [this] {
    if (replay_.Playing()) replay_.Player().OnBallsStopped();
  };
}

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
  replay_.StopRecording();
  return S_OK;
}
HRESULT SnookerGame::OnTableSnapshot(const uint8_t* body, uint16_t length) {
  Record("OnTableSnapshot(" + std::to_string(length) + ")");
  // A live snapshot ends a replay that plays.
  if (replay_.Playing()) replay_.Player().ExitPlayer();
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
  if (kind == ADMIN_PLAY_REPLAY && text) replay_.Open(text);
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

void SnookerGame::RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) {
  // A replay's own snapshots are never recorded again.
  if (!replayingSnapshot_) replay_.RecordSnapshot(body, size, shotStart);
}

// Replays ---------------------------------------------------------------------

void SnookerGame::EnsureReplayFolder() {
  if (replay_.Folder().empty()) replay_.SetFolder(ReplayFolder(ProgramDirectoryGbk()));
}

void SnookerGame::DestroyReplayControls() {
  // A recording still running when the window closes ends here, so an empty
  // one leaves no file behind.
  replay_.StopRecording();
  if (replay_.Playing()) replay_.Player().ExitPlayer();
  replayList_.reset();
  replayPanel_.reset();
}

void SnookerGame::EnsureReplayPanels() {
  if (replayPanel_) return;
  replayPanel_ = std::make_unique<ReplayPanel>(replay_);
  replayPanel_->Create(&scene_.Controls(), RECT{ReplayPanel::kPlaybackAt.x, ReplayPanel::kPlaybackAt.y,
                                                ReplayPanel::kPlaybackAt.x + ReplayPanel::kWidth,
                                                ReplayPanel::kPlaybackAt.y + ReplayPanel::kPlaybackHeight});
  replayPanel_->SetVisible(0);
  replayList_ = std::make_unique<ReplayListPanel>();
  const int32_t left = (800 - ReplayListPanel::kWidth) / 2, top = 120;
  replayList_->Create(&scene_.Controls(),
                      RECT{left, top, left + ReplayListPanel::kWidth, top + ReplayListPanel::kHeight});
  replayList_->SetVisible(0);
  replayList_->onChoose = [this](const std::string& nameGbk) {
    if (replay_.Recording() || match_.tableActive) {
      ShowMessageBox(GbkText("你现在不能播放录像文件!"), nullptr, MB_OK);
      return;
    }
    if (replay_.OpenInFolder(nameGbk) && replayList_) replayList_->SetVisible(0);
  };
}

void SnookerGame::ToggleRecording() {
  if (replay_.Recording()) {
    replay_.StopRecording();
    return;
  }
  EnsureReplayFolder();
  if (!replay_.StartRecording() && !replay_.Playing())
    ShowSystemMessage(GbkText("无法创建录像文件，录像没有开始."));
}

void SnookerGame::ToggleReplayList() {
  EnsureReplayFolder();
  EnsureReplayPanels();
  if (replayList_->IsVisible()) {
    replayList_->SetVisible(0);
    return;
  }
  replayList_->Refresh(replay_.Folder());
  // Drawn above the other panels.
  scene_.Controls().Children().BringToTop(replayList_.get());
  replayList_->SetVisible(1);
}

bool SnookerGame::PlayDroppedFile(const std::string& pathGbk) {
  // While a match runs the window takes no dropped files.
  if (match_.tableActive) return false;
  const size_t n = pathGbk.size();
  const bool cvr = n > 4 && (pathGbk.compare(n - 4, 4, ".cvr") == 0 || pathGbk.compare(n - 4, 4, ".CVR") == 0 ||
                             pathGbk.compare(n - 4, 4, ".Cvr") == 0);
  if (!cvr) {
    ShowMessageBox(ReplayErrorText(ReplayError::CannotOpen, 0).c_str(), nullptr, MB_OK);
    return false;
  }
  return replay_.Open(pathGbk);
}

ReplayAdvance SnookerGame::PlaySnapshot(const uint8_t* payload, size_t size) {
  if (!payload || size == 0 || size > 0xFFFF) return ReplayAdvance::WaitForControl;
  // Applied as if it had just arrived, but it neither marks a live match nor
  // is recorded again.
  const bool wasActive = match_.tableActive;
  replayingSnapshot_ = true;
  messages_.OnTableSnapshot(payload, uint16_t(size));
  replayingSnapshot_ = false;
  match_.tableActive = wasActive;
  switch (match_.phase) {
    case PHASE_BALLS_MOVING:
      // The match flow may already have started the shot; otherwise the
      // replay starts it from the layout just put on the table.
      if (!scene_.View().Simulation().IsRunning()) scene_.View().PlayShot(match_.shotInPlay);
      return ReplayAdvance::WhenBallsStop;
    case PHASE_GAME_OVER: ShowReplayResult(); return ReplayAdvance::Now;
    case PHASE_BALL_IN_HAND:
    case PHASE_AIMING: return ReplayAdvance::Now;
    default: return ReplayAdvance::WaitForControl;
  }
}

// The end of a recorded game, told with the recording's names.
void SnookerGame::ShowReplayResult() {
  const ReplayHeader& h = replay_.Player().Header();
  const char* names[2] = {h.firstName, h.secondName};
  const GameResult& r = match_.result;
  if (r.winner > 1 || r.other > 1) return;
  char text[256];
  switch (r.endKind) {
    case END_WIN: std::snprintf(text, sizeof text, GbkText("本局游戏%s胜利"), names[r.winner]); break;
    case END_ESCAPE:
      std::snprintf(text, sizeof text, GbkText("本局游戏%s逃跑,%s胜利"), names[r.other], names[r.winner]);
      break;
    case END_GIVE_UP: std::snprintf(text, sizeof text, GbkText("%s认输"), names[r.other]); break;
    default: return;
  }
  ShowSystemMessage(text);
}

bool SnookerGame::BeginPlayback() {
  if (match_.tableActive) return false;
  scene_.ResetScene();
  scene_.ShowPracticeButton(false);
  EnsureReplayPanels();
  replayPanel_->SetMode(ReplayPanel::Mode::Playback);
  replayPanel_->ShowPaused(false);
  replayPanel_->MoveTo(ReplayPanel::kPlaybackAt);
  replayPanel_->SetVisible(1);
  replayList_->SetVisible(0);
  return true;
}

void SnookerGame::ShowProgress(int index, int count) {
  if (replayPanel_) replayPanel_->ShowProgress(index, count);
}

ReplayNames SnookerGame::GetNames() {
  ReplayNames names;
  IPlayerDirectory* directory = nullptr;
  if (site_) site_->GetPlayerDirectory(&directory);
  for (int seat = 0; seat < 2; ++seat) {
    IPlayerInfo* p = directory ? directory->GetSeatPlayer(seat) : nullptr;
    std::string name = p ? Name(p) : "";
    (seat == 0 ? names.first : names.second) = name;
  }
  IPlayerInfo* self = nullptr;
  if (site_) site_->GetSelf(&self);
  if (self) names.recorder = Name(self);
  // Practice has no seats: the table is the own player's alone.
  if (names.first.empty() && names.second.empty()) names.first = names.recorder.empty() ? GbkText("练习模式") : names.recorder;
  return names;
}

void SnookerGame::SetNames(const std::string& firstGbk, const std::string& secondGbk, int32_t nameOrder) {
  EnsureReplayPanels();
  if (nameOrder != 0) replayPanel_->SetNames(secondGbk, firstGbk);
  else replayPanel_->SetNames(firstGbk, secondGbk);
}

void SnookerGame::PlayShot(const ShotRecord& shot) {
  TableView& view = scene_.View();
  view.StopSimulation();
  view.Simulation().SetPlacements(shot.placements, SHOT_RECORD_BALLS);
  view.PlayShot(shot.shot);
  ShotPanel& panel = scene_.Panel();
  panel.SetPower(shot.shot.power);
  panel.SetElevation(shot.shot.elevation);
  panel.SetHitOffsets(shot.shot.sideOffset, shot.shot.heightOffset);
}

void SnookerGame::EndPlayback() {
  if (replayPanel_) replayPanel_->SetVisible(0);
  scene_.ResetScene();
  scene_.ShowPracticeButton(true);
}

void SnookerGame::RecordingStarted() {
  EnsureReplayPanels();
  replayPanel_->SetMode(ReplayPanel::Mode::Recording);
  replayPanel_->MoveTo(ReplayPanel::kRecordingAt);
  replayPanel_->SetVisible(1);
}

void SnookerGame::RecordingEnded(const std::string& gbkText) {
  if (replayPanel_) replayPanel_->SetVisible(0);
  ShowSystemMessage(gbkText);
}

void SnookerGame::ShowRecordedCount(int count) {
  if (replayPanel_) replayPanel_->ShowRecordedCount(count);
}
