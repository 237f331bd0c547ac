#pragma once
// The game object the play window hosts: the scene root and the match logic.
// The scene (SnookerScene) draws the table and plays practice mode; the game
// messages update the match state through GameMessageHandler and move the
// remote player's cue and cue ball on the table. The last calls received and
// the last things shown are kept as short diagnostic lists (oldest dropped),
// which lets the shell be checked end to end.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "client/match/ChatPanels.h"
#include "client/match/GameMessageHandler.h"
#include "client/match/IMatchView.h"
#include "client/match/MatchChat.h"
#include "client/match/MatchPanels.h"
#include "client/match/MatchState.h"
#include "client/match/SnookerScene.h"
#include "client/net/IAdminMessages.h"
#include "client/panels/MatchSounds.h"
#include "client/net/IGameModule.h"
#include "client/net/IPlayerFace.h"
#include "client/net/IRoomEvents.h"
#include "client/replay/IReplaySink.h"
#include "client/replay/ReplayController.h"
#include "client/replay/ReplayListPanel.h"
#include "client/replay/ReplayPanel.h"

class SnookerGame final : public IGameModule,
                          public IRoomEvents,
                          public IAdminMessages,
                          public IPlayerFace,
                          private IMatchView,
                          private IReplaySink {
 public:
  SnookerGame();
  SnookerGame(const SnookerGame&) = delete;
  SnookerGame& operator=(const SnookerGame&) = delete;

  IGameSite* Site() const { return site_; }
  uint32_t RefCount() const { return refs_; }
  // The latest calls (at most kLogLimit), e.g. "PlayerEntered(0,alice)".
  static constexpr size_t kLogLimit = 256;
  std::vector<std::string> Calls() const { return {calls_.begin(), calls_.end()}; }
  void ClearCalls() { calls_.clear(); }
  // The latest things the game messages asked to show, e.g. "SystemMessage(text)" (UTF-8).
  std::vector<std::string> Shown() const { return {shown_.begin(), shown_.end()}; }
  SnookerScene& Scene() { return scene_; }
  // The lines the game tells the player, and the sounds of its events.
  MatchChat& Chat() { return chat_; }
  // The history, bubbles, quick chat and help, made once the scene exists.
  ChatPanels& ChatUi() { return chatUi_; }
  MatchSounds& Sounds() { return sounds_; }
  // The settings, emotion, player card and result panels over the table.
  MatchPanels& Panels() { return panels_; }
  const MatchState& Match() const { return match_; }
  // The answer CanExit gives (0 = may leave).
  void SetExitAnswer(int answer) { exitAnswer_ = answer; }

  // Replays: the recorder and player, the top bar's record and play-record
  // buttons, and a replay file dropped on the window (refused while a match
  // runs, as is anything but a ".cvr" file).
  ReplayController& Replay() { return replay_; }
  void ToggleRecording();
  void ToggleReplayList();
  bool PlayDroppedFile(const std::string& pathGbk);
  // Null until first needed.
  ReplayPanel* ReplayControls() { return replayPanel_.get(); }
  // The window closes: a recording ends, and the replay panels leave the
  // scene's controls before the scene lets go of its canvas, which they
  // still reach while they live.
  void DestroyReplayControls();
  ReplayListPanel* ReplayList() { return replayList_.get(); }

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

 private:
  void Record(std::string call);
  // Whether a seat's face and card are the left (own) ones: the own seat, or
  // seat 0 for a watcher.
  bool OwnSide(int seat) const { return match_.OwnSeated() ? seat == match_.ownSeat : seat == 0; }
  // Refreshes the player card of a seated player.
  void RenderCard(int seat, IPlayerInfo* player);
  void Show(std::string what) {
    shown_.push_back(std::move(what));
    if (shown_.size() > kLogLimit) shown_.pop_front();
  }

  // IMatchView: the effects of the game messages that need no drawing yet.
  void ShowChat(const ChatRecord& chat) override;
  void MoveRemoteCueBall(const TablePoint& point) override;
  void ShowRemoteAim(const TablePoint& point) override;
  void ShowSystemMessage(const std::string& gbkText) override;
  void HideStartButtons() override;
  void RequestExit() override;
  void ResetGameTable() override { ResetTable(); }
  void SetPlacements(const BallPlacement* placements, int count) override;
  void RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) override;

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
  void ShowMessage(const std::string& gbkText) override { ShowSystemMessage(gbkText); }
  void EnsureReplayFolder();
  void EnsureReplayPanels();
  void ShowReplayResult();

  IGameSite* site_ = nullptr;
  uint32_t refs_ = 0;
  int exitAnswer_ = 0;
  std::deque<std::string> calls_;
  std::deque<std::string> shown_;
  MatchState match_;
  SnookerScene scene_;
  MatchPanels panels_;  // after the scene: its panels are children of the scene's controls
  MatchChat chat_;
  ChatPanels chatUi_;
  MatchSounds sounds_;
  GameMessageHandler messages_{match_, *this};
  ReplayController replay_;
  bool replayingSnapshot_ = false;  // a replay's snapshot is being applied
  // Children of the scene's controls, made on first use.
  std::unique_ptr<ReplayPanel> replayPanel_;
  std::unique_ptr<ReplayListPanel> replayList_;
};
