#pragma once
// The game object the play window hosts: the scene root and the match logic.
// The scene (SnookerScene) draws the table and plays practice mode; the game
// runs the course of a live match on it: joining, getting ready and the
// automatic start, the turns with their clock and forced actions, the shot
// and its report, the referee's calls, conceding, giving up, the result and
// leaving. The server decides everything that counts; the game decides only
// the own input, the clock and what is shown.
//
// Window thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/match/ChatPanels.h"
#include "client/match/GameMessageHandler.h"
#include "client/match/IMatchView.h"
#include "client/match/MatchChat.h"
#include "client/match/MatchPanels.h"
#include "client/match/MatchState.h"
#include "client/match/SnookerScene.h"
#include "client/match/TurnClock.h"
#include "client/net/IAdminMessages.h"
#include "client/net/IGameModule.h"
#include "client/net/IPlayerFace.h"
#include "client/net/IRoomEvents.h"
#include "client/panels/MatchSounds.h"
#include "client/replay/IReplaySink.h"
#include "client/replay/ReplayController.h"
#include "client/replay/ReplayListPanel.h"
#include "client/replay/ReplayPanel.h"

// What the top bar shows of the match, per side: the own seat is the left
// side, the other seat the right one (a watcher sees seat 0 on the left).
struct TopBarSide {
  std::string name;  // GBK
  int32_t score = 0;
  bool ready = false;
  bool offline = false;
  bool waiting = false;  // a kept seat whose player is not at the table
  int result = 0;  // the side display after a game: 0 none, 1 winner, 2 loser
  int faceId = -1;  // the player's face picture, -1 none
};

class SnookerGame final : public IGameModule,
                          public IRoomEvents,
                          public IAdminMessages,
                          public IPlayerFace,
                          private IMatchView,
                          private IReplaySink {
 public:
  // Window timers of the match.
  static constexpr uintptr_t kPlacementTimer = 4512;  // 500 ms: the cue ball's place while in hand
  static constexpr uintptr_t kAimTimer = 4513;        // 500 ms: the aim point while aiming
  static constexpr uintptr_t kResultTimer = 4516;     // one shot: show the result
  static constexpr uintptr_t kButtonsBackTimer = 4517;  // one shot: start and practice again
  static constexpr uintptr_t kCardTimer = 4518;         // one shot: the hovered face's player card
  // One shot: the shot's report goes by when its balls stop at the normal
  // pace, even if the table on the screen runs behind (a busy machine).
  static constexpr uintptr_t kReportTimer = 4524;
  // The stroke's animation before the strike (power 100 takes 38 frames),
  // and what is allowed on top of the run's own time.
  static constexpr uint32_t kStrokeAllowanceMs = 1000;
  static constexpr uint32_t kReportSlackMs = 1000;
  // The top bar's face areas (left side, right side): resting on one for
  // kCardDelayMs shows that side's player card, leaving it hides the card.
  static constexpr RECT kFaceAreas[2] = {{21, 28, 90, 79}, {711, 26, 780, 79}};
  static constexpr uint32_t kCardDelayMs = 500;

  explicit SnookerGame(Clock& clock = DefaultClock());
  SnookerGame(const SnookerGame&) = delete;
  SnookerGame& operator=(const SnookerGame&) = delete;

  // Creates the scene in window (see SnookerScene::Create), wires the options
  // into the message lines and sounds.
  void Create(HWND window, HDC dc, const std::string& programDir, bool startFrameTimer = true);
  // WM_DESTROY: timers stopped, the scene destroyed.
  void Destroy();
  // Every window message, before the scene; true when handled.
  bool HandleMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);

  IGameSite* Site() const { return site_; }
  uint32_t RefCount() const { return refs_; }
  SnookerScene& Scene() { return scene_; }
  // The lines the game tells the player, and the sounds of its events.
  MatchChat& Chat() { return chat_; }
  MatchSounds& Sounds() { return sounds_; }
  // The history, bubbles, quick chat and help, made with the scene.
  ChatPanels& ChatUi() { return chatUi_; }
  // Settings, emotion picker, player cards with custom faces, result panel.
  MatchPanels& Panels() { return panels_; }
  const MatchState& Match() const { return match_; }
  const TurnClock& Turn() const { return clock_; }
  bool ClockShown() const { return clockShown_; }
  bool AutoStart() const { return autoStart_; }
  bool ResultPending() const { return resultPending_; }
  bool MatchSession() const { return matchSession_; }
  bool ResultShown() const { return resultShown_; }
  // A live frame is under way: from the reset to its end.
  bool FrameInPlay() const {
    return match_.tableActive && match_.phase != PHASE_NONE && match_.phase != PHASE_GAME_OVER;
  }
  // The number of the last pot-streak display (pots in a row - 1), 0 for none.
  int StreakShown() const { return streakShown_; }
  // Left (own) and right side of the top bar.
  const TopBarSide& Side(int side) const { return sides_[side ? 1 : 0]; }
  const std::string& Name(int seat) const { return names_[seat ? 1 : 0]; }
  const std::string& FaceFile(int seat) const { return faces_[seat ? 1 : 0]; }

  // Replays: the recorder and player, the top bar's record and play-record
  // buttons, and a replay file dropped on the window (refused while a match
  // runs, as is anything but a ".cvr" file).
  ReplayController& Replay() { return replay_; }
  void ToggleRecording();
  void ToggleReplayList();
  bool PlayDroppedFile(const std::string& pathGbk);
  // Null until first needed.
  ReplayPanel* ReplayControls() { return replayPanel_.get(); }
  ReplayListPanel* ReplayList() { return replayList_.get(); }
  // The window closes: a recording ends, and the replay panels leave the
  // scene's controls before the scene lets go of its canvas.
  void DestroyReplayControls();

  // The player changed a setting (settings panel, history panel): the
  // options are written at once, so a crash loses nothing.
  void OptionsChanged();

  // Told the face file a seat's player was given (after it passed the name check).
  std::function<void(int seat, const std::string& file)> onFace;

  // IGameModule, IRoomEvents, IAdminMessages and IPlayerFace share one
  // QueryInterface and one reference count.
  HRESULT QueryInterface(const GUID& id, void** out) override;
  uint32_t AddRef() override { return ++refs_; }
  uint32_t Release() override { return refs_ ? --refs_ : 0; }

  HRESULT SetSite(IGameSite* site) override;
  HRESULT TableJoined() override;
  HRESULT PlayersListed() override;
  HRESULT MatchStarted() override;
  HRESULT MatchEnded() override;
  HRESULT OnTableSnapshot(const uint8_t* body, uint16_t length) override;
  HRESULT ShowServerError(const char* text) override;
  HRESULT PlayerStateChanged(int seat, int state, IPlayerInfo* player) override;
  HRESULT OnGameMessage(int id, const uint8_t* body, uint16_t length) override;
  int CanExit() override;
  HRESULT ResetTable() override;
  HRESULT ClearTable() override;
  HRESULT MatchReadyRequest() override;
  HRESULT SetMatchSession(int flag) override;
  int Reserved17() override { return 0; }

  HRESULT PlayerEntered(int seat, IPlayerInfo* player) override;
  HRESULT PlayerLeft(int seat, IPlayerInfo* player) override;
  HRESULT PlayerOffline(int seat, IPlayerInfo* player) override;
  HRESULT PlayerBack(int seat, IPlayerInfo* player) override;

  int Notify(int kind, int unused, const char* text) override;
  HRESULT SetPlayerFace(int seat, IPlayerInfo* player, const char* file) override;

  // The player's actions (the buttons call them).
  void Start();
  // The name the client was started with (GBK): the one it takes a seat
  // with at a table that has not listed it yet (no seat kept for it).
  void SetStartName(std::string gbk) { startName_ = std::move(gbk); }
  void ConcedeShot();
  void GiveUp();
  // The give-up button: asks first, then GiveUp.
  void AskGiveUp();
  void PracticeRequested();
  void ResetRequested();

 private:
  // IMatchView: the effects of the game messages.
  void ShowChat(const ChatRecord& chat) override { chat_.ShowChat(chat); }
  void MoveRemoteCueBall(const TablePoint& point) override;
  void ShowRemoteAim(const TablePoint& point) override;
  void ShowSystemMessage(const std::string& gbkText) override { chat_.ShowSystem(gbkText); }
  // A warning (a time-out and its count) goes to the history and onto the
  // table, where the player looks.
  void ShowWarningMessage(const std::string& gbkText) override;
  void PlayWarningSound() override { sounds_.TimeoutWarning(); }
  void HideStartButtons() override;
  void RequestExit() override;
  void HideActionButtons() override { scene_.Buttons().HideAll(); }
  void ResetGameTable() override { ResetTable(); }
  void RestoreNormalCursor() override;
  void SetPlacements(const BallPlacement* placements, int count) override;
  void ShowTableState() override;
  void RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) override;
  void EnterPhase(const TableSnapshot& snapshot) override;
  void ShowRefereeEvents(const TableSnapshot& snapshot) override;

  // IReplaySink: playback through the same handlers as live play.
  ReplayAdvance PlaySnapshot(const uint8_t* payload, size_t size) override;
  bool BeginPlayback() override;
  void ShowProgress(int index, int count) override;
  ReplayNames GetNames() override;
  void SetNames(const std::string& firstGbk, const std::string& secondGbk, int32_t nameOrder) override;
  void PlayShot(const ShotRecord& shot) override;
  void EndPlayback() override;
  void RecordingStarted() override;
  void RecordingEnded(const std::string& gbkText) override;
  void ShowRecordedCount(int count) override;
  // The player's and the recorder's lines go to the message history.
  void ShowMessage(const std::string& gbkText) override;
  void EnsureReplayFolder();
  void EnsureReplayPanels();
  void ShowReplayResult();
  // Refreshes the player card of a seated player.
  void RenderCard(int seat, IPlayerInfo* player);

  void EnterBallInHand(const TableSnapshot& s);
  void EnterAiming(const TableSnapshot& s);
  void EnterBallsMoving(const TableSnapshot& s);
  void EnterGameOver(const TableSnapshot& s);
  void ShowResult();
  void HideResult();
  void ButtonsBack();
  void OfferGiveUp();
  void OnPlaced(TablePoint at);
  void OnShotReleased(const ShotParams& shot);
  void OnBallsStopped();
  void OnClockTick();
  void ForcedAction();
  void OnPlacementTimer();
  void OnAimTimer();
  bool OnButton(uintptr_t control);

  void StartClock(int seconds, bool shown);
  // The own turn's clock at 10 s and in its last 5 s, told on the table.
  void TellClock(int seconds);
  bool clockNoticeShown_ = false;
  // A kept seat's player who is not at the table (never the own player).
  bool Waiting(IPlayerInfo* player) const;
  void AnnounceAutoStart(int seconds);
  void StopClock();
  void Send(uint8_t id, const std::vector<uint8_t>& body = {});
  void SetTimer(uintptr_t id, uint32_t ms);
  void KillTimer(uintptr_t id);
  void BringToTop();
  void ChooseCue(int seat);
  IPlayerInfo* SeatPlayer(int seat) const;
  bool OwnSeated() const { return match_.OwnSeated(); }
  bool OwnStriker() const { return match_.OwnIsStriker(); }
  // The own player strikes in the live match: never while a replay plays,
  // even one whose recorded striker sits in the own seat.
  bool LiveStriker() const { return OwnStriker() && !replay_.Playing(); }
  // Own score plus the points on the table below the other's score.
  bool BehindWithTableCleared() const;
  // The seat the table is seen from: the own one, else seat 0 (a watcher, a
  // replay), so that "you gave up" is never told to someone who did not play.
  int ViewSeat() const;
  int SideOf(int seat) const;
  // Puts the side records on the top bar (its seat contents).
  void RefreshTopBar();
  void FillSide(int seat, IPlayerInfo* player);

  ::Clock& time_;
  IGameSite* site_ = nullptr;
  uint32_t refs_ = 0;
  MatchState match_;
  SnookerScene scene_;
  MatchChat chat_;
  MatchSounds sounds_;
  MatchPanels panels_;  // after the scene: its panels are children of the scene's controls
  ChatPanels chatUi_;
  GameMessageHandler messages_{match_, *this};
  TurnClock clock_;
  bool clockShown_ = false;
  bool autoStart_ = false;
  bool matchSession_ = false;
  bool resultPending_ = false;
  bool resultShown_ = false;
  bool aimTimerSlow_ = false;
  // A live shot runs whose end this client reports (the own release, or a
  // snapshot's shot); a snapshot that stops it clears it. Its notice counts
  // only once the view has struck it: strokes before it are older shots'.
  bool shotToReport_ = false;
  int strokesBeforeShot_ = 0;
  // The report of that shot, played out as it started: the same physics
  // from the same layout, so it is what the screen's run ends with.
  ShotReport pendingReport_;
  void AwaitShotEnd(bool report, const ShotParams& shot);
  void SendShotReport();
  int streakShown_ = 0;
  std::string ownName_;
  std::string startName_;  // the name the client was started with (GBK)
  std::string names_[2];
  std::string faces_[2];
  TopBarSide sides_[2];
  // The scores last shown by seat, and whether a gain over them is a
  // point scored in this game (not the first snapshot of one).
  int32_t shownScores_[2] = {};
  int hoveredFace_ = -1;  // the face area under the mouse, -1 none
  void OnFaceHover(int x, int y);
  void ShowHoveredCard();
  bool scoresLive_ = false;
  // What a replay takes over and its end gives back: the turn shown (none
  // between frames) and a practice in progress.
  int phaseBeforeReplay_ = PHASE_NONE;
  uint8_t strikerBeforeReplay_ = 0, targetBeforeReplay_ = 0;
  bool practiceBeforeReplay_ = false;
  SnookerScene::PracticePosition practiceSaved_;
  std::string namesBeforeReplay_[2];
  TopBarSide sidesBeforeReplay_[2];
  TopBarSide onBar_[2];  // what the top bar was last given, so unchanged sides are not redrawn
  ReplayController replay_;
  bool replayingSnapshot_ = false;  // a replay's snapshot is being applied
  // Children of the scene's controls, made on first use.
  std::unique_ptr<ReplayPanel> replayPanel_;
  std::unique_ptr<ReplayListPanel> replayList_;
};
