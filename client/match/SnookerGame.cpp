#include "client/match/SnookerGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "client/match/RefereeCalls.h"
#include "client/net/DefaultFace.h"
#include "client/net/GameMessageId.h"
#include "client/net/IHostWindow.h"
#include "client/net/IPlayerDirectory.h"
#include "client/net/PlayerState.h"
#include "client/net/PlayerStats.h"
#include "client/net/RoomMessages.h"
#include "client/panels/PlayerFigures.h"
#include "client/replay/ReplayError.h"
#include "client/replay/ReplayFileName.h"
#include "client/table/ShotPlayout.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uint32_t WM_TUTORIAL_TEXT = 1126;

std::string PlayerName(IPlayerInfo* player) {
  if (!player) return {};
  char name[33] = {};
  player->GetName(name);
  name[32] = '\0';
  return name;
}

PlayerStats Stats(IPlayerInfo* player) {
  PlayerStats stats{};
  if (player) player->GetStats(&stats);
  return stats;
}

// The striker's cue, from the skill value its statistics give.
int CueForSkill(const PlayerStats& s) {
  return CueKind(FiguresOf(s.values[STAT_WINS], s.values[STAT_LOSSES], s.values[STAT_DRAWS], s.values[STAT_ESCAPES]).skill);
}

bool ValidSeat(int seat) { return seat == 0 || seat == 1; }
}  // namespace

SnookerGame::SnookerGame(::Clock& clock)
    : time_(clock), scene_(clock), chat_(clock), sounds_(clock), chatUi_(clock) {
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
    // A notice that arrives while a shot runs belongs to one cut short.
    if (replay_.Playing() && !scene_.View().Simulation().IsRunning()) replay_.Player().OnBallsStopped();
  };
  scene_.onPlaced = [this](TablePoint at) { OnPlaced(at); };
  scene_.onChargeStart = [this] { scene_.Buttons().Show(ActionButtons::GIVE_UP, false); };
  scene_.onShotReleased = [this](const ShotParams& shot) { OnShotReleased(shot); };
}

void SnookerGame::Create(HWND window, HDC dc, const std::string& programDir, bool startFrameTimer) {
  scene_.Create(window, dc, programDir, startFrameTimer);
  // The options are read by the scene's creation; the switches are read at
  // every line and sound, so a changed setting counts at once.
  chat_.refereeLinesOn = [this] { return scene_.Options().refereeMessagesOn != 0; };
  sounds_.effectsOn = [this] { return scene_.Options().soundEffectsOn != 0; };
  sounds_.SetProgramDir(programDir);
  panels_.ShareEmotions(&chatUi_.Emotions());  // one list for the picker and the history
  panels_.Create(scene_.Controls(), scene_.Options(), programDir);
  panels_.sendPhrase = [this](const std::string& text) { chat_.SendPhrase(text); };
  scene_.View().SetAimAids(panels_.Aids());
  panels_.onAimAidsChanged = [this](const AimAids& aids) { scene_.View().SetAimAids(aids); };
  scene_.onSettingsClicked = [this] { panels_.ToggleSettings(); };
  // Chat reaches others only at a table: practice on this machine alone says
  // so on the table instead of opening pickers that send into nothing.
  chat_.atTable = [this] {
    IPlayerInfo* self = nullptr;
    if (site_) site_->GetSelf(&self);
    return self != nullptr;
  };
  chat_.onRefused = [this] { scene_.ShowNotice(GbkText("练习模式不能聊天"), TableNotice::kPlain, TableNotice::kShortMs); };
  panels_.Picker().toggleButton = scene_.MessageBarButton(SnookerScene::BAR_EMOTION).WindowRect();
  scene_.onEmotionClicked = [this] {
    if (!panels_.Picker().IsVisible() && !chat_.AtTable()) chat_.RefuseChat();
    else panels_.ToggleEmotions();
  };
  panels_.Result().onContinue = [this] {
    HideResult();
    Start();
  };
  panels_.Result().onExit = [this] { RequestExit(); };
  chatUi_.Create(scene_, chat_, sounds_);
  scene_.controlsAnimating = [this] { return panels_.Result().Fading() || chatUi_.History().Sliding(); };
  chatUi_.onOptionsChanged = [this] { OptionsChanged(); };
}

void SnookerGame::Destroy() {
  for (uintptr_t id : {kPlacementTimer, kAimTimer, kResultTimer, kButtonsBackTimer, kCardTimer, kReportTimer,
                       uintptr_t(TurnClock::kTimerId)})
    KillTimer(id);
  // The panels leave the control tree before its root goes.
  panels_.Destroy();
  scene_.Destroy();
}

void SnookerGame::OptionsChanged() { SaveOptions(scene_.Options()); }

bool SnookerGame::HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // While the leave confirmation runs, the table and the other buttons rest.
  if (scene_.Confirm().Running()) {
    if (message == WM_CONTROL_CLICKED) {
      scene_.Confirm().OnClicked(wParam);
      return true;
    }
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE) {
      const RECT r = ConfirmBox::kRect;
      const int x = PointParamX(lParam), y = PointParamY(lParam);
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return true;
    }
  }
  switch (message) {
    case WM_CONTROL_CLICKED:
      if (OnButton(wParam)) return true;
      break;  // the panels' own buttons
    case WM_TIMER:
      switch (wParam) {
        case TurnClock::kTimerId: OnClockTick(); return true;
        case kPlacementTimer: OnPlacementTimer(); return true;
        case kAimTimer: OnAimTimer(); return true;
        case kResultTimer: ShowResult(); return true;
        case kButtonsBackTimer: ButtonsBack(); return true;
        case kCardTimer: ShowHoveredCard(); return true;
        case kReportTimer: SendShotReport(); return true;
        default: break;
      }
      break;
    case WM_MOUSEMOVE: OnFaceHover(PointParamX(lParam), PointParamY(lParam)); break;
    case WM_MOUSELEAVE: OnFaceHover(-1, -1); break;
    case WM_BALLS_STOPPED:
      OnBallsStopped();
      break;  // the scene goes on with practice
    case WM_TUTORIAL_TEXT: chat_.ShowTutorial(int(lParam)); return true;
    default: break;
  }
  return scene_.HandleMessage(message, wParam, lParam);
}

void SnookerGame::OnFaceHover(int x, int y) {
  int side = -1;
  for (int i = 0; i < 2; ++i) {
    const RECT& r = kFaceAreas[i];
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) side = i;
  }
  if (side == hoveredFace_) return;
  if (hoveredFace_ >= 0) panels_.Card(hoveredFace_ == 0).SetVisible(0);
  KillTimer(kCardTimer);
  hoveredFace_ = side;
  if (side >= 0 && !sides_[side].name.empty() && !sides_[side].waiting) SetTimer(kCardTimer, kCardDelayMs);
}

void SnookerGame::ShowHoveredCard() {
  KillTimer(kCardTimer);
  if (hoveredFace_ < 0 || sides_[hoveredFace_].name.empty() || sides_[hoveredFace_].waiting) return;
  PlayerCard& card = panels_.Card(hoveredFace_ == 0);
  card.SetVisible(1);
  if (IControlSite* site = card.Site()) site->BringToTop(&card);
}

bool SnookerGame::OnButton(uintptr_t control) {
  if (scene_.Confirm().OnClicked(control)) return true;
  switch (scene_.Buttons().Find(control)) {
    case ActionButtons::START: Start(); return true;
    case ActionButtons::PRACTICE: PracticeRequested(); return true;
    case ActionButtons::RESET: ResetRequested(); return true;
    case ActionButtons::CONCEDE: ConcedeShot(); return true;
    case ActionButtons::GIVE_UP: AskGiveUp(); return true;
    default: return false;
  }
}

// Helpers ----------------------------------------------------------------------

void SnookerGame::Send(uint8_t id, const std::vector<uint8_t>& body) {
  if (site_) site_->Send(id, body.empty() ? nullptr : body.data(), uint16_t(body.size()));
}

void SnookerGame::SetTimer(uintptr_t id, uint32_t ms) {
  if (scene_.Window()) ::SetTimer(scene_.Window(), id, ms);
}

void SnookerGame::KillTimer(uintptr_t id) {
  if (scene_.Window()) ::KillTimer(scene_.Window(), id);
}

void SnookerGame::BringToTop() {
  if (IHostWindow* host = HostWindow()) host->BringToTop();
}

IPlayerInfo* SnookerGame::SeatPlayer(int seat) const {
  if (!site_ || !ValidSeat(seat)) return nullptr;
  IPlayerDirectory* dir = nullptr;
  if (site_->GetPlayerDirectory(&dir) < 0 || !dir) return nullptr;
  return dir->GetSeatPlayer(seat);
}

int SnookerGame::ViewSeat() const { return OwnSeated() && !replay_.Playing() ? match_.ownSeat : 0; }

int SnookerGame::SideOf(int seat) const { return seat == ViewSeat() ? 0 : 1; }

void SnookerGame::RefreshTopBar() {
  SeatBar& bar = scene_.Bar();
  for (int side = 0; side < 2; ++side) {
    const TopBarSide& s = sides_[side];
    TopBarSide& was = onBar_[side];
    if (s.name != was.name || s.score != was.score || s.faceId != was.faceId) {
      if (s.name.empty()) bar.ClearSide(side);
      else bar.SetSide(side, s.name, s.score, s.faceId);
    }
    if (s.ready != was.ready || s.name != was.name) bar.SetReady(side, s.ready);
    if (s.offline != was.offline || s.name != was.name) bar.SetOffline(side, s.offline);
    if (s.waiting != was.waiting || s.name != was.name) bar.SetWaiting(side, s.waiting);
    was = s;
  }
  const int phase = match_.phase;
  const bool turn = (phase == PHASE_BALL_IN_HAND || phase == PHASE_AIMING || phase == PHASE_BALLS_MOVING) &&
                    ValidSeat(match_.striker) && !scene_.Practising();
  bar.SetStriker(turn ? SideOf(match_.striker) : SeatBar::kNoSide);
  bar.SetTarget(turn ? match_.target : 0);
  bar.SetClock(clockShown_ ? clock_.Seconds() : SeatBar::kClockHidden);
  int winner = SeatBar::kNoSide;
  for (int side = 0; side < 2; ++side)
    if (sides_[side].result == 1) winner = side;
  bar.SetResult(winner);
  // The way back to the start panel is closed while a frame is played.
  bar.EnableButton(SeatBar::BUTTON_MENU, !FrameInPlay());
}

bool SnookerGame::Waiting(IPlayerInfo* player) const {
  // The server lists a kept seat before its player connects and after it
  // left. The own record is listed so until Start binds it: we are here.
  IPlayerInfo* self = nullptr;
  if (site_) site_->GetSelf(&self);
  return player && player != self && player->GetState() == PLAYER_AWAY;
}

void SnookerGame::FillSide(int seat, IPlayerInfo* player) {
  TopBarSide& side = sides_[SideOf(seat)];
  side.name = PlayerName(player);
  side.score = Stats(player).values[1];
  side.faceId = player ? player->GetFaceId() : -1;
  side.waiting = Waiting(player);
  RefreshTopBar();
}

void SnookerGame::StartClock(int seconds, bool shown) {
  chatUi_.MakeWayForPlay();
  clock_.Start(seconds);
  clockShown_ = shown;
  SetTimer(TurnClock::kTimerId, TurnClock::kPeriodMs);
  RefreshTopBar();
}

void SnookerGame::AnnounceAutoStart(int seconds) {
  // Told as the count starts and once more at five seconds: the clock in the
  // top bar shows every second, the history keeps only these two lines.
  char text[128];
  std::snprintf(text, sizeof text, GbkText("游戏将在 %d 秒后自动开始"), seconds);
  chat_.ShowSystem(text);
}

void SnookerGame::StopClock() {
  if (clockNoticeShown_) scene_.Notice().Hide();
  clockNoticeShown_ = false;
  clock_.Stop();
  clockShown_ = false;
  KillTimer(TurnClock::kTimerId);
  RefreshTopBar();
}

void SnookerGame::ChooseCue(int seat) { scene_.View().SetCueStyle(CueForSkill(Stats(SeatPlayer(seat)))); }

// Interfaces ------------------------------------------------------------------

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

HRESULT SnookerGame::SetSite(IGameSite* site) {
  site_ = site;
  chat_.SetSite(site);
  return S_OK;
}

HRESULT SnookerGame::TableJoined() {
  IPlayerInfo* self = nullptr;
  if (site_) site_->GetSelf(&self);
  match_.ownSeat = self && self->IsSeated() && ValidSeat(self->GetSeat()) ? self->GetSeat() : SEAT_NONE;
  ownName_ = PlayerName(self);
  // The help, when the options ask for it, at the table's first listing and
  // never over a running clock or a result.
  chatUi_.TableJoined(clockShown_ || resultShown_ || resultPending_ || match_.tableActive);
  return S_OK;
}

HRESULT SnookerGame::PlayersListed() {
  if (match_.tableActive) return S_OK;
  if (resultPending_) {
    SetTimer(kButtonsBackTimer, 2000);
    return S_OK;
  }
  scene_.Buttons().Show(ActionButtons::START, true);
  scene_.Buttons().Show(ActionButtons::GIVE_UP, false);
  chatUi_.History().KeepOffButtons();
  return S_OK;
}

HRESULT SnookerGame::MatchStarted() {
  sides_[0].ready = sides_[1].ready = false;
  match_.ownTimeouts = 0;
  match_.timeoutLimit = -1;
  scoresLive_ = false;
  match_.tableActive = true;
  // One animation style for the referee pictures of the whole match.
  std::srand(time_.TickCount());
  scene_.Referee().SetStyle(std::rand() % 3 == 2 ? SystemTextOverlay::STYLE_OPENING : SystemTextOverlay::STYLE_RISING);
  matchSession_ = true;
  Send(MSG_MATCH_START);
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::MatchEnded() {
  for (int seat = 0; seat < 2; ++seat)
    if (IPlayerInfo* p = SeatPlayer(seat)) FillSide(seat, p);
  match_.tableActive = false;
  replay_.StopRecording();
  if (OwnSeated() && !resultPending_) scene_.Buttons().Show(ActionButtons::PRACTICE, true);
  return S_OK;
}

HRESULT SnookerGame::OnTableSnapshot(const uint8_t* body, uint16_t length) {
  // A live snapshot ends a replay that plays.
  if (replay_.Playing()) replay_.Player().ExitPlayer();
  messages_.OnTableSnapshot(body, length);
  return S_OK;
}

HRESULT SnookerGame::ShowServerError(const char* text) {
  ShowMessageBox(text ? text : "", GbkText("游戏出错"), MB_OK);
  match_.phase = PHASE_NONE;
  RequestExit();
  return S_OK;
}

HRESULT SnookerGame::PlayerStateChanged(int seat, int state, IPlayerInfo* player) {
  if (!player || !player->IsSeated() || !ValidSeat(seat)) return S_OK;
  RenderCard(seat, player);  // the statistics may have changed
  if (state == PLAYER_READY) {
    sides_[SideOf(seat)].ready = true;
    sounds_.PlayerReady(seat);
    // The other player is ready and we are not: the game starts by itself
    // after a countdown, so a waiting table never hangs on one player.
    if (seat != match_.ownSeat && OwnSeated() && !sides_[0].ready) {
      autoStart_ = true;
      StartClock(10, true);
      AnnounceAutoStart(10);
      BringToTop();
    }
  } else if (state == PLAYER_OFFLINE) {
    sides_[SideOf(seat)].offline = true;
  }
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::OnGameMessage(int id, const uint8_t* body, uint16_t length) {
  messages_.OnGameMessage(id, body, length);
  return S_OK;
}

int SnookerGame::CanExit() {
  if (scene_.Practising()) return 0;
  const int phase = match_.phase;
  if (phase != PHASE_BALL_IN_HAND && phase != PHASE_AIMING && phase != PHASE_BALLS_MOVING) return 0;
  const int answer = scene_.Confirm().Run(GbkText("当前游戏正在进行中,强行退出将视为逃跑处理，确定要退出么?"));
  return answer == IDOK ? 0 : int(E_FAIL);
}

HRESULT SnookerGame::ResetTable() {
  HideResult();
  resultShown_ = false;
  scene_.ResetScene();
  sides_[0].ready = sides_[1].ready = false;
  sides_[0].result = sides_[1].result = 0;
  match_.phase = PHASE_NONE;
  match_.target = 0;
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::ClearTable() {
  HideResult();
  resultShown_ = false;
  scene_.ResetScene();
  scene_.Buttons().Show(ActionButtons::START, true);
  scene_.Buttons().Show(ActionButtons::PRACTICE, true);
  match_.phase = PHASE_NONE;
  for (TopBarSide& side : sides_) side = TopBarSide{};
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::MatchReadyRequest() {
  if (!OwnSeated()) return S_OK;
  sides_[0].ready = true;
  matchSession_ = true;
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::SetMatchSession(int flag) {
  matchSession_ = flag != 0;
  return S_OK;
}

// Room events -----------------------------------------------------------------

HRESULT SnookerGame::PlayerEntered(int seat, IPlayerInfo* player) {
  chat_.ShowPlayerEvent(MatchChat::PLAYER_ENTERED, player);
  if (!player || !player->IsSeated() || !ValidSeat(seat)) return S_OK;
  if (!Waiting(player)) sounds_.PlayerEntered();
  names_[seat] = PlayerName(player);
  FillSide(seat, player);
  RenderCard(seat, player);
  if (seat == match_.ownSeat) {
    scene_.Buttons().Show(ActionButtons::PRACTICE, true);
    scene_.Buttons().Show(ActionButtons::RESET, false);
  }
  return S_OK;
}

HRESULT SnookerGame::PlayerLeft(int seat, IPlayerInfo* player) {
  chat_.ShowPlayerEvent(MatchChat::PLAYER_LEFT, player);
  if (!player || !player->IsSeated() || !ValidSeat(seat)) return S_OK;
  sounds_.PlayerLeft();
  sides_[SideOf(seat)] = TopBarSide{};
  panels_.ResetCustomFace(SideOf(seat) == 0);
  scene_.Bar().SetCustomFace(SideOf(seat) == 0 ? SeatBar::SIDE_OWN : SeatBar::SIDE_OTHER, nullptr);
  if (seat != match_.ownSeat && autoStart_) {
    autoStart_ = false;
    StopClock();
  }
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::PlayerOffline(int seat, IPlayerInfo* player) {
  if (!player || !player->IsSeated() || !ValidSeat(seat)) return S_OK;
  chat_.ShowPlayerEvent(MatchChat::PLAYER_OFFLINE, player);
  sides_[SideOf(seat)].offline = true;
  RefreshTopBar();
  return S_OK;
}

HRESULT SnookerGame::PlayerBack(int seat, IPlayerInfo* player) {
  if (!player || !player->IsSeated() || !ValidSeat(seat)) return S_OK;
  chat_.ShowPlayerEvent(MatchChat::PLAYER_BACK, player);
  sides_[SideOf(seat)].offline = false;
  RefreshTopBar();
  return S_OK;
}

int SnookerGame::Notify(int kind, int, const char* text) {
  if (kind == ADMIN_PLAY_REPLAY) {
    if (text) replay_.Open(text);
    return 1;
  }
  if (kind == ADMIN_SHOW_TEXT) {
    if (text) chat_.ShowAdmin(text);
    return 1;
  }
  return 0;
}

HRESULT SnookerGame::SetPlayerFace(int seat, IPlayerInfo* player, const char* file) {
  if (!ValidSeat(seat) || !player || !player->IsSeated() || !file) return E_INVALIDARG;
  // A face file name is a plain name inside the faces folder: at most 255
  // bytes, and nothing that would lead out of it.
  std::string name(file, GbkCutLength(file, 255));
  if (name.find("..") != std::string::npos || name.find('/') != std::string::npos) return E_INVALIDARG;
  faces_[seat] = name;
  const bool own = SideOf(seat) == 0;
  panels_.SetCustomFace(own, name.c_str());
  scene_.Bar().SetCustomFace(own ? SeatBar::SIDE_OWN : SeatBar::SIDE_OTHER, panels_.SmallFace(own));
  RenderCard(seat, player);
  if (onFace) onFace(seat, name);
  return S_OK;
}

// Player actions ----------------------------------------------------------------

void SnookerGame::Start() {
  // Getting ready ends a replay: the table is about to be the match's.
  if (replay_.Playing()) replay_.Player().ExitPlayer();
  if (matchSession_) Send(MSG_READY_AGAIN, EncodeReadyAgain(uint8_t(OwnSeated() ? match_.ownSeat : 0)));
  else {
    // Unlisted (an open table keeps no seat for it), the client binds with
    // the name it was started with.
    const std::vector<uint8_t> ready = BuildReady(ownName_.empty() ? startName_ : ownName_);
    if (site_ && !ready.empty()) site_->Send(ready[0], ready.data() + 1, uint16_t(ready.size() - 1));
  }
  const int other = OwnSeated() ? 1 - match_.ownSeat : 1;
  IPlayerInfo* otherPlayer = SeatPlayer(other);
  const bool otherReady = otherPlayer && otherPlayer->GetState() == PLAYER_READY;
  scene_.Buttons().Show(ActionButtons::START, false);
  ResetTable();
  if (!otherReady) {
    scene_.Buttons().Show(ActionButtons::PRACTICE, true);
    if (otherPlayer) scene_.Buttons().Show(ActionButtons::RESET, false);
  }
  match_.phase = PHASE_NONE;
  if (autoStart_) {
    StopClock();
    autoStart_ = false;
  }
}

void SnookerGame::ConcedeShot() {
  scene_.Buttons().Show(ActionButtons::CONCEDE, false);
  if (!LiveStriker() || !match_.concedeAllowed) return;
  match_.concedeAllowed = 0;
  Send(MSG_CONCEDE_SHOT);
  StopClock();
}

void SnookerGame::GiveUp() {
  scene_.Buttons().Show(ActionButtons::GIVE_UP, false);
  if (!LiveStriker()) return;
  if (BehindWithTableCleared()) Send(MSG_GIVE_UP);
  else chat_.ShowReferee(GbkText("根据桌面上的剩余球分和双方当前得分，你还有机会赢取本局游戏的胜利"));
}

void SnookerGame::AskGiveUp() {
  // A frame that can still be won is refused at once, with its reason.
  if (!LiveStriker() || !BehindWithTableCleared()) {
    GiveUp();
    return;
  }
  // Giving up ends the frame: the button sits among the ones pressed
  // between frames, so one stray click must not lose it.
  scene_.Buttons().Show(ActionButtons::GIVE_UP, false);
  const int answer = scene_.Confirm().Run(GbkText("确定认输吗？认输将输掉本局。"));
  // The turn may have passed or the frame ended while the question was up.
  const bool ownTurn = match_.phase == PHASE_BALL_IN_HAND || match_.phase == PHASE_AIMING;
  if (answer == IDOK && ownTurn) GiveUp();
  else if (ownTurn) OfferGiveUp();
}

void SnookerGame::PracticeRequested() {
  scene_.Buttons().Show(ActionButtons::PRACTICE, false);
  if (FrameInPlay()) return;
  HideResult();
  resultShown_ = false;
  StopClock();
  for (uintptr_t id : {kPlacementTimer, kAimTimer}) KillTimer(id);
  scene_.StartPractice();
}

void SnookerGame::ResetRequested() {
  scene_.Buttons().Show(ActionButtons::RESET, false);
  if (scene_.Practising()) scene_.StartPractice();
}

// Snapshots ---------------------------------------------------------------------

void SnookerGame::MoveRemoteCueBall(const TablePoint& point) {
  // Our own placement is the mouse's; only another striker's glides here.
  if (OwnStriker()) return;
  // Only points on the table: anything else is a broken or hostile sender.
  if (point.x < 0 || point.x > 744 || point.y < 0 || point.y > 384) return;
  scene_.View().GlideCueBall(point, true);
}

void SnookerGame::ShowRemoteAim(const TablePoint& point) {
  // An aim may lie off the table, but not so far that the cue's geometry
  // overflows: the same range the server relays.
  if (!AimInRange(point.x, point.y)) return;
  scene_.View().GlideAim(point, true);
}

void SnookerGame::HideStartButtons() {
  for (ActionButtons::Id id : {ActionButtons::START, ActionButtons::PRACTICE, ActionButtons::RESET})
    scene_.Buttons().Show(id, false);
}

void SnookerGame::RequestExit() {
  if (IHostWindow* host = HostWindow()) host->RequestExit();
}

void SnookerGame::RestoreNormalCursor() {
  if (scene_.cursorObserver) scene_.cursorObserver(1);
}

void SnookerGame::SetPlacements(const BallPlacement* placements, int count) {
  // A snapshot ends whatever ran on the table: a shot, charging, practice.
  scene_.StopForSnapshot();
  shotToReport_ = false;
  for (uintptr_t id : {kPlacementTimer, kAimTimer, kReportTimer}) KillTimer(id);
  if (placements && count > 0) {
    std::lock_guard lock(scene_.View().Mutex());
    scene_.View().Table().SetPlacements(placements, size_t(count));
  }
  if (ICanvas* canvas = scene_.Canvas()) canvas->MarkAllDirty();
}

void SnookerGame::ShowTableState() {
  // A score that grows during a game rises over its side; the first scores
  // seen of a game (joined or replayed part-way) just show.
  for (int seat = 0; seat < 2; ++seat) {
    // Scores come from the server unchecked: the difference is taken wide,
    // and only a gain a shot can make (a frame holds at most 147 points,
    // plus fouls) rises.
    const int64_t gained = int64_t(match_.scores[seat]) - shownScores_[seat];
    if (scoresLive_ && gained > 0 && gained <= 1000) scene_.ShowScorePopup(SideOf(seat), int32_t(gained));
    shownScores_[seat] = match_.scores[seat];
    sides_[SideOf(seat)].score = match_.scores[seat];
  }
  scoresLive_ = match_.phase != PHASE_GAME_OVER;
  scene_.Points().SetNumber(match_.pointsRemaining);
  scene_.Points().SetVisible(true);
  RefreshTopBar();
}

void SnookerGame::RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) {
  // A replay's own snapshots are never recorded again.
  if (!replayingSnapshot_) replay_.RecordSnapshot(body, size, shotStart);
}

void SnookerGame::EnterPhase(const TableSnapshot& s) {
  // The history, if the player left it over the table, moves aside for play.
  chatUi_.History().KeepOffTable();
  switch (s.phase) {
    case PHASE_BALL_IN_HAND: EnterBallInHand(s); break;
    case PHASE_AIMING: EnterAiming(s); break;
    case PHASE_BALLS_MOVING: EnterBallsMoving(s); break;
    case PHASE_GAME_OVER: EnterGameOver(s); break;
    default: break;
  }
}

void SnookerGame::EnterBallInHand(const TableSnapshot& s) {
  // A replay is only watched: no clock, no timer, no input, whoever's seat
  // the recorded striker has.
  const bool own = LiveStriker();
  if (!replay_.Playing()) StartClock(15, own);
  if (s.striker <= 1) chat_.ShowReferee(FormatGbk("%s开始放自由球", names_[s.striker]));
  scene_.EnterLiveBallInHand(own);
  if (!own) return;
  SetTimer(kPlacementTimer, 500);
  scene_.Panel().Reset();
  BringToTop();
  scene_.View().SetTargetMarker(s.target >= 1 && s.target <= 6 ? s.target : 255);
  scene_.View().SetBallsOn(s.target);
}

bool SnookerGame::BehindWithTableCleared() const {
  // The scores and points come from the server or a replay file unchecked:
  // summed wide so that no value can overflow.
  const int own = match_.ownSeat;
  return int64_t(match_.scores[own]) + match_.pointsRemaining < int64_t(match_.scores[1 - own]);
}

void SnookerGame::OfferGiveUp() {
  if (!LiveStriker() || !BehindWithTableCleared()) return;
  ActionButtons& b = scene_.Buttons();
  if (b.Shown(ActionButtons::CONCEDE)) b.MoveTo(ActionButtons::GIVE_UP, 330, 520);
  else b.MoveTo(ActionButtons::GIVE_UP, 440, 520);
  b.Show(ActionButtons::GIVE_UP, true);
}

void SnookerGame::EnterAiming(const TableSnapshot& s) {
  const bool own = LiveStriker();
  if (!replay_.Playing()) StartClock(30, true);
  ChooseCue(s.striker);
  if (s.concedeAllowed && own) scene_.Buttons().Show(ActionButtons::CONCEDE, true);
  scene_.View().SetTargetMarker(s.target >= 1 && s.target <= 6 ? s.target : 255);
  scene_.View().SetBallsOn(s.target);
  streakShown_ = 0;
  if (s.potStreak > 1) {
    // The streak display shows the pots after the first: potStreak - 1.
    streakShown_ = s.potStreak - 1;
    sounds_.PotStreak(s.potStreak);
    scene_.ShowStreak(streakShown_);
  }
  OfferGiveUp();
  TablePoint rest{0, 0};
  if (!own) {
    std::lock_guard lock(scene_.View().Mutex());
    rest = scene_.View().Table().GetCueBallPos();
    std::srand(time_.TickCount());
    rest.x += std::rand() % 60 + 5;
    rest.y += std::rand() % 60 + 5;
  }
  scene_.EnterLiveAiming(own, rest);
  if (!own) return;
  if (s.shotCount == 0) {
    // The power the player set while placing the cue ball stays.
    scene_.Panel().SetElevation(0);
    scene_.Panel().SetHitOffsets(0, 0);
  }
  aimTimerSlow_ = false;
  SetTimer(kAimTimer, 500);
  BringToTop();
}

void SnookerGame::EnterBallsMoving(const TableSnapshot& s) {
  ChooseCue(s.striker);
  StopClock();
  // Every seated client reports a live shot's end; a replay's is its own.
  AwaitShotEnd(!replay_.Playing(), s.shotInPlay);
  scene_.Panel().SetPower(s.shotInPlay.power);
  scene_.Panel().SetElevation(s.shotInPlay.elevation);
  scene_.Panel().SetHitOffsets(s.shotInPlay.sideOffset, s.shotInPlay.heightOffset);
  scene_.PlayRemoteShot(s.shotInPlay);
}

void SnookerGame::EnterGameOver(const TableSnapshot& s) {
  StopClock();
  // Nothing is on once the frame is over: the ring and the dimming go.
  scene_.View().SetTargetMarker(255);
  scene_.View().SetBallsOn(0);
  const GameResult& r = s.result;
  if (r.endKind == END_WIN || r.endKind == END_GIVE_UP) {
    if (r.endKind == END_GIVE_UP)
      scene_.ShowReferee(int(r.winner) == ViewSeat() ? 17 : 16, 0);
    // A replay's result waits for nothing of the table's: the buttons of a
    // seated player come back when the playback ends.
    if (!replay_.Playing()) resultPending_ = true;
    SetTimer(kResultTimer, r.endKind == END_WIN ? 1000 : 1500);
  }
  if (ValidSeat(r.winner)) {
    sides_[SideOf(r.winner)].result = 1;
    sides_[SideOf(1 - r.winner)].result = 2;
  }
  RefreshTopBar();
  if (r.endKind != END_WIN && r.endKind != END_GIVE_UP) ShowResult();
}

void SnookerGame::ShowResult() {
  KillTimer(kResultTimer);
  const GameResult& r = match_.result;
  ResultBlock block;
  block.winnerSeat = r.winner;
  block.otherSeat = r.other;
  block.endKind = r.endKind;
  // The server's four values: the totals of seat 0 and 1, then this game's scores.
  block.totalScore[0] = r.values[0];
  block.totalScore[1] = r.values[1];
  block.gameScore[0] = r.values[2];
  block.gameScore[1] = r.values[3];
  for (int seat = 0; seat < 2; ++seat) {
    block.name[seat] = names_[seat];
    IPlayerInfo* p = SeatPlayer(seat);
    block.faceId[seat] = p ? p->GetFaceId() : 0;
  }
  block.localSeat = ViewSeat();
  // The frame's points and why it ended, as the table knew them.
  block.hasFrameScore = true;
  block.frameScore[0] = match_.scores[0];
  block.frameScore[1] = match_.scores[1];
  if (ValidSeat(r.other)) {
    const std::string& name = names_[r.other];
    if (r.endKind == END_GIVE_UP) block.reason = FormatGbk("%s认输", name);
    else if (r.endKind == END_ESCAPE) block.reason = FormatGbk("%s逃跑", name);
    else if (int(r.other) == match_.ownSeat && match_.timeoutLimit >= 0 && match_.ownTimeouts > match_.timeoutLimit)
      block.reason = FormatGbk("%s超时次数过多", name);
  }
  chatUi_.MakeWayForPlay();
  // The panel shows the local (or watched) player on the left, as the top
  // bar does: side 0 on the left.
  panels_.Result().figure = [this](bool left) { return scene_.FigurePicture(left ? 0 : 1); };
  panels_.ShowResult(block);
  if (ValidSeat(r.winner)) {
    scene_.ShowResultFigure(SideOf(r.winner), true);
    scene_.ShowResultFigure(SideOf(1 - r.winner), false);
  }
  // Only a seated player can play on, and not from a replay's result.
  panels_.Result().ContinueButton().SetVisible(OwnSeated() && !replay_.Playing() ? 1 : 0);
  resultShown_ = true;
  if (r.endKind == END_GIVE_UP && ValidSeat(r.winner))
    chat_.ShowReferee(FormatGbk("%s认输", names_[1 - r.winner]), MatchChat::kGiveUpColour);
  sounds_.GameEnded(int(r.winner) == ViewSeat());
  BringToTop();
  chat_.ShowReferee(GbkText("本局游戏结束"));
}

void SnookerGame::HideResult() {
  if (panels_.Result().IsVisible()) panels_.Result().FadeOut();
  scene_.HideResultFigures();
}

void SnookerGame::ButtonsBack() {
  KillTimer(kButtonsBackTimer);
  scene_.Buttons().Show(ActionButtons::START, true);
  scene_.Buttons().Show(ActionButtons::PRACTICE, true);
  scene_.Buttons().Show(ActionButtons::GIVE_UP, false);
  scene_.Buttons().Show(ActionButtons::CONCEDE, false);
  resultPending_ = false;
  chatUi_.History().KeepOffButtons();
}

void SnookerGame::ShowRefereeEvents(const TableSnapshot& s) {
  RefereeCallInput in;
  in.snapshot = &s;
  in.names[0] = names_[0];
  in.names[1] = names_[1];
  // A replay is told as a watcher sees it, whoever watches it: the
  // recording's seat 0 is its own seat.
  in.replay = replay_.Playing();
  in.ownSeat = in.replay ? ViewSeat() : match_.ownSeat;
  in.ownSeated = OwnSeated() && !in.replay;
  const RefereeCalls calls = MakeRefereeCalls(in);
  for (const RefereeCalls::Line& line : calls.lines) chat_.ShowReferee(line.text, line.colour);
  const uint32_t now = time_.TickCount();
  for (int picture : calls.pictures) scene_.ShowReferee(picture, calls.value);
  if (calls.rising) scene_.Rising().Show(calls.value, SideOf(calls.risingSeat) == 0, now);
}

// The own turn ------------------------------------------------------------------

void SnookerGame::OnPlaced(TablePoint at) {
  KillTimer(kPlacementTimer);
  Send(MSG_CUEBALL_PLACED, EncodeTablePoint(at));
  match_.phase = PHASE_AIMING;
  StartClock(30, true);
  TableSnapshot now;
  now.phase = PHASE_AIMING;
  now.striker = match_.striker;
  now.target = match_.target;
  chat_.ShowReferee(AnnounceStart(now, ownName_));
  aimTimerSlow_ = true;
  SetTimer(kAimTimer, 1000);
  OfferGiveUp();
}

void SnookerGame::OnShotReleased(const ShotParams& shot) {
  KillTimer(kAimTimer);
  match_.phase = PHASE_BALLS_MOVING;
  AwaitShotEnd(true, shot);
  Send(MSG_SHOT, EncodeShot(shot));
  StopClock();
  scene_.Buttons().Show(ActionButtons::CONCEDE, false);
  scene_.Buttons().Show(ActionButtons::GIVE_UP, false);
}

void SnookerGame::OnBallsStopped() {
  if (scene_.Practising()) return;
  if (!match_.tableActive) return;  // a replay's frames are the replay player's
  if (!OwnSeated()) return;
  // The notice reports the shot it ends: none when the shot was cut short
  // by a snapshot, and none before the shot a snapshot started again has
  // been struck and come to rest (a notice the old one posted before it
  // was stopped arrives late).
  TableView& view = scene_.View();
  if (!shotToReport_ || view.ShotsStruck() == strokesBeforeShot_ || view.Simulation().IsRunning()) return;
  SendShotReport();
}

void SnookerGame::SendShotReport() {
  KillTimer(kReportTimer);
  if (!shotToReport_) return;
  shotToReport_ = false;
  Send(MSG_SHOT_REPORT, EncodeShotReport(pendingReport_));
}

void SnookerGame::AwaitShotEnd(bool report, const ShotParams& shot) {
  // Called as the shot is handed to the view, before its cue strikes: the
  // table still holds the layout it starts from.
  shotToReport_ = report;
  strokesBeforeShot_ = scene_.View().ShotsStruck();
  KillTimer(kReportTimer);
  if (!report) return;
  BallPlacement layout[table::kBallCount];
  {
    std::lock_guard lock(scene_.View().Mutex());
    scene_.View().Table().GetPlacements(layout, table::kBallCount);
  }
  const ShotPlayout played = PlayOutShot(layout, shot);
  std::copy(played.after, played.after + SHOT_REPORT_BALLS, pendingReport_.placements);
  pendingReport_.outcome = played.outcome;
  // The screen's run plays kStepsPerTick steps every kTickMs: the report
  // leaves when its balls stop there, and at the latest when they would
  // have at that pace, so a table drawn late never makes it late.
  const uint64_t runMs = played.steps * SimulationRun::kTickMs / SimulationRun::kStepsPerTick;
  SetTimer(kReportTimer, uint32_t(std::min<uint64_t>(runMs, 600000)) + kStrokeAllowanceMs + kReportSlackMs);
}

void SnookerGame::OnPlacementTimer() {
  if (match_.phase != PHASE_BALL_IN_HAND || !LiveStriker()) {
    KillTimer(kPlacementTimer);
    return;
  }
  TablePoint at;
  {
    std::lock_guard lock(scene_.View().Mutex());
    at = scene_.View().Table().GetCueBallPos();
  }
  if (at.x >= 0 && at.x <= 744 && at.y >= 0 && at.y <= 384) Send(MSG_CUEBALL_MOVE, EncodeTablePoint(at));
}

void SnookerGame::OnAimTimer() {
  if (match_.phase != PHASE_AIMING || !LiveStriker()) {
    KillTimer(kAimTimer);
    return;
  }
  if (aimTimerSlow_) {
    aimTimerSlow_ = false;
    SetTimer(kAimTimer, 500);
  }
  // The aim the cue shows (the mouse's, or the keyboard's), so the others
  // see the shot that will be played.
  Send(MSG_AIM_MOVE, EncodeTablePoint(scene_.View().GetShotAim()));
}

void SnookerGame::OnClockTick() {
  switch (clock_.Tick()) {
    case TurnClock::STEP_COUNTED: {
      const int seconds = clock_.Seconds();
      RefreshTopBar();
      if (autoStart_ && seconds == 5) AnnounceAutoStart(seconds);
      sounds_.ClockStep(seconds);
      TellClock(seconds);
      break;
    }
    case TurnClock::STEP_EXPIRED:
      KillTimer(TurnClock::kTimerId);
      ForcedAction();
      break;
    case TurnClock::STEP_NONE: KillTimer(TurnClock::kTimerId); break;
  }
}

void SnookerGame::TellClock(int seconds) {
  // Only the own turn: its end plays a forced shot that may well foul.
  if (autoStart_ || !clockShown_ || !LiveStriker() || scene_.Practising()) return;
  if (seconds != 10 && seconds > 5) return;
  char text[64];
  if (seconds > 0) std::snprintf(text, sizeof text, GbkText("还剩%d秒"), seconds);
  else std::snprintf(text, sizeof text, "%s", GbkText("时间到"));
  // Held a little past the next tick, so the count never blinks.
  scene_.ShowNotice(text, seconds > 5 ? TableNotice::kWarning : TableNotice::kUrgent,
                    seconds > 5 ? 3000 : TurnClock::kPeriodMs + 500);
  clockNoticeShown_ = true;
}

void SnookerGame::ShowWarningMessage(const std::string& gbkText) {
  chat_.ShowWarning(gbkText);
  scene_.ShowNotice(gbkText, TableNotice::kWarning, TableNotice::kWarningMs);
  clockNoticeShown_ = false;  // a warning stays when the clock stops
}

void SnookerGame::ForcedAction() {
  if (!OwnSeated()) return;
  if (autoStart_) {
    Start();
    return;
  }
  if (!LiveStriker() || scene_.Practising()) return;
  if (match_.phase == PHASE_BALL_IN_HAND) {
    KillTimer(kPlacementTimer);
    const TablePoint at = scene_.ForcePlacement();
    scene_.SetLiveTurn(true);
    Send(MSG_CUEBALL_PLACED, EncodeTablePoint(at));
    StartClock(30, true);
    match_.phase = PHASE_AIMING;
    aimTimerSlow_ = false;
    SetTimer(kAimTimer, 500);
    Send(MSG_TIMEOUT);
  } else if (match_.phase == PHASE_AIMING) {
    OnShotReleased(scene_.ForceShot());
    Send(MSG_TIMEOUT);
  }
}

void SnookerGame::RenderCard(int seat, IPlayerInfo* player) {
  if (!ValidSeat(seat) || !player || !player->IsSeated()) return;
  const bool own = SideOf(seat) == 0;
  panels_.Card(own).Render(CardInfoOf(player), &panels_.Faces().ForSide(own));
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
  for (SkinButton* b : {&replayPanel_->StopButton(), &replayPanel_->FirstButton(), &replayPanel_->PreviousButton(),
                        &replayPanel_->PauseButton(), &replayPanel_->ResumeButton(), &replayPanel_->NextButton(),
                        &replayPanel_->LastButton(), &replayPanel_->ExitButton()})
    b->listener = &sounds_;  // hover sound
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
    ShowMessage(GbkText("无法创建录像文件，录像没有开始."));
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
  if (!IsReplayFileName(pathGbk)) {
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
  const bool applied = messages_.OnTableSnapshot(payload, uint16_t(size));
  replayingSnapshot_ = false;
  match_.tableActive = wasActive;
  // The table's reset at a frame's start (a computer player's recording
  // begins with it) shows an empty table: the frame's first layout follows
  // at once rather than waiting for a control.
  if (applied && match_.phase == PHASE_NONE) return ReplayAdvance::Now;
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
  chat_.ShowReferee(text, r.endKind == END_GIVE_UP ? MatchChat::kGiveUpColour : MatchChat::kRefereeColour);
}

bool SnookerGame::BeginPlayback() {
  if (match_.tableActive) return false;
  scoresLive_ = false;
  // The top bar shows the recording's players while it plays, and the
  // table's own again after.
  for (int i = 0; i < 2; ++i) {
    namesBeforeReplay_[i] = names_[i];
    sidesBeforeReplay_[i] = sides_[i];
  }
  phaseBeforeReplay_ = match_.phase;
  strikerBeforeReplay_ = match_.striker;
  targetBeforeReplay_ = match_.target;
  practiceBeforeReplay_ = scene_.Practising();
  if (practiceBeforeReplay_) practiceSaved_ = scene_.SavePractice();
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
    std::string name = p ? PlayerName(p) : "";
    (seat == 0 ? names.first : names.second) = name;
  }
  IPlayerInfo* self = nullptr;
  if (site_) site_->GetSelf(&self);
  if (self) names.recorder = PlayerName(self);
  // Practice has no seats: the table is the own player's alone.
  if (names.first.empty() && names.second.empty()) names.first = names.recorder.empty() ? GbkText("练习") : names.recorder;
  return names;
}

void SnookerGame::SetNames(const std::string& firstGbk, const std::string& secondGbk, int32_t nameOrder) {
  EnsureReplayPanels();
  if (nameOrder != 0) replayPanel_->SetNames(secondGbk, firstGbk);
  else replayPanel_->SetNames(firstGbk, secondGbk);
  // The recorder's seat 0 is seen on the left, as the recorder saw it.
  names_[0] = firstGbk;
  names_[1] = secondGbk;
  for (int seat = 0; seat < 2; ++seat) {
    sides_[SideOf(seat)] = TopBarSide{};
    sides_[SideOf(seat)].name = names_[seat];
    // A replay keeps no faces: each player wears the one the tables give a
    // player of that name.
    if (!names_[seat].empty()) sides_[SideOf(seat)].faceId = DefaultFaceAtSeat(names_[seat], seat, names_[0]);
  }
  RefreshTopBar();
}

void SnookerGame::PlayShot(const ShotRecord& shot) {
  // A file may hold any numbers: the shot played and shown is the one the
  // physics would make of them, aimed no further off the table than a
  // server relays, so that neither the cue's drawing nor the panel overflows.
  ShotParams played = SanitizeShot(shot.shot);
  played.aimX = std::clamp(played.aimX, kAimMin, kAimMax);
  played.aimY = std::clamp(played.aimY, kAimMin, kAimMax);
  TableView& view = scene_.View();
  view.StopSimulation();
  view.Simulation().SetPlacements(shot.placements, SHOT_RECORD_BALLS);
  view.PlayShot(played);
  ShotPanel& panel = scene_.Panel();
  panel.SetPower(played.power);
  panel.SetElevation(played.elevation);
  panel.SetHitOffsets(played.sideOffset, played.heightOffset);
}

void SnookerGame::EndPlayback() {
  if (replayPanel_) replayPanel_->SetVisible(0);
  // A replay's result not shown yet stays unshown; a live one keeps its time.
  if (!resultPending_) KillTimer(kResultTimer);
  for (int i = 0; i < 2; ++i) {
    names_[i] = namesBeforeReplay_[i];
    sides_[i] = sidesBeforeReplay_[i];
  }
  // The recording's turn and clock leave with it: between frames the bar
  // shows no striker, no ball on and no clock.
  if (!match_.tableActive) {
    match_.phase = phaseBeforeReplay_;
    match_.striker = strikerBeforeReplay_;
    match_.target = targetBeforeReplay_;
    StopClock();
  }
  scene_.ResetScene();
  RefreshTopBar();
  scene_.ShowPracticeButton(true);
  if (practiceBeforeReplay_ && !match_.tableActive) {
    practiceBeforeReplay_ = false;
    scene_.RestorePractice(practiceSaved_);
  }
  // Playback hid the action buttons: a seated player who is not ready gets
  // Start back, as the player list would give it.
  if (OwnSeated() && !match_.tableActive && !resultPending_) {
    IPlayerInfo* self = SeatPlayer(match_.ownSeat);
    const bool ready = sides_[0].ready || (self && self->GetState() == PLAYER_READY);
    ActionButtons& b = scene_.Buttons();
    b.Show(ActionButtons::START, !ready);
    b.Show(ActionButtons::GIVE_UP, false);
    b.Show(ActionButtons::CONCEDE, false);
    chatUi_.History().KeepOffButtons();
  }
}

void SnookerGame::RecordingStarted() {
  EnsureReplayPanels();
  replayPanel_->SetMode(ReplayPanel::Mode::Recording);
  replayPanel_->MoveTo(ReplayPanel::kRecordingAt);
  replayPanel_->SetVisible(1);
}

void SnookerGame::RecordingEnded(const std::string& gbkText) {
  if (replayPanel_) replayPanel_->SetVisible(0);
  ShowMessage(gbkText);
}

void SnookerGame::ShowMessage(const std::string& gbkText) {
  chat_.ShowSystem(gbkText);
}

void SnookerGame::ShowRecordedCount(int count) {
  if (replayPanel_) replayPanel_->ShowRecordedCount(count);
}
