#pragma once
// A computer player at a table: it connects with the client's own link,
// greets, takes a seat with the ready message, and plays one frame the way a
// client does, choosing its shots with the ShotPlanner and reporting every
// shot it sees from its own simulation of it. All of it runs on the message
// loop of the queue it is given.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/net/GameMessages.h"
#include "client/net/IGameModule.h"
#include "client/net/INetSink.h"
#include "client/net/NetLink.h"
#include "client/net/PlayerDirectory.h"
#include "client/net/RoomProtocol.h"
#include "client/net/TableSnapshot.h"
#include "platform/Window.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/BotRecorder.h"
#include "tools/bot/ShotPlanner.h"

class BotPlayer final : public Window, public INetSink, public IGameModule {
 public:
  // Pauses of a player's pace (without --fast), in milliseconds.
  static constexpr uint32_t kThinkMs = 1200;
  static constexpr uint32_t kPlaceMs = 800;
  static constexpr uint32_t kReportMarginMs = 200;

  BotPlayer(MessageQueue& queue, const BotOptions& options, int maxSimulations = 0);
  ~BotPlayer() override;

  // Starts connecting; false (with Error()) when the address is unusable.
  bool Connect();
  // True once the frame has ended and the match end arrived, or on failure.
  bool Done() const { return done_; }
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }
  // "result WINNER_SEAT SCORE0 SCORE1 END_KIND", once the frame has ended.
  std::string ResultLine() const;
  const TableSnapshot& FinalSnapshot() const { return final_; }
  int OwnSeat() const { return ownSeat_; }
  int ShotsPlayed() const { return shotsPlayed_; }
  const BotRecorder& Recorder() const { return recorder_; }

  // A hook between the bot's own simulation and the report it sends. The
  // program never sets it; tests use it to play a client that lies.
  std::function<void(ShotReport&)> reportFilter;
  // Give up when the frame can no longer be won without snookers, as a
  // player would. Tests turn it off to play frames out to the black.
  bool mayGiveUp = true;

  // INetSink.
  void OnConnect(int code, const char* text) override;
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override;
  void OnClose(uint8_t closedByPeer) override;

  // IGameModule.
  HRESULT QueryInterface(const GUID& id, void** out) override;
  uint32_t AddRef() override { return 1; }
  uint32_t Release() override { return 1; }
  HRESULT SetSite(IGameSite*) override { return S_OK; }
  HRESULT TableJoined() override;
  HRESULT PlayersListed() override;
  HRESULT MatchStarted() override;
  HRESULT MatchEnded() override;
  HRESULT OnTableSnapshot(const uint8_t* body, uint16_t length) override;
  HRESULT ShowServerError(const char* text) override;
  HRESULT PlayerStateChanged(int, int, IPlayerInfo*) override { return S_OK; }
  HRESULT OnGameMessage(int id, const uint8_t* body, uint16_t length) override;
  int CanExit() override { return 0; }
  HRESULT ResetTable() override { return S_OK; }
  HRESULT ClearTable() override { return S_OK; }
  HRESULT MatchReadyRequest() override;
  HRESULT SetMatchSession(int flag) override;
  int Reserved17() override { return 0; }

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  struct Pending {
    uint32_t due;
    uint64_t serial;  // the snapshot it answers; a newer snapshot cancels it
    std::function<void()> action;
  };

  void Send(const std::vector<uint8_t>& payload);
  void SendGame(uint8_t id, const std::vector<uint8_t>& body = {});
  // Runs action now (--fast) or after delayMs, unless a newer snapshot came first.
  void Later(uint32_t delayMs, std::function<void()> action);
  void Fail(const std::string& why);
  void Finish();

  void TakeTurn(const TableSnapshot& snapshot);
  void PlayShot(const TableLayout& from, const ShotParams& shot);
  void Report(const TableLayout& from, const ShotParams& shot);

  BotOptions options_;
  NetLink link_;
  PlayerDirectory directory_;
  RoomProtocol room_;
  ShotPlanner planner_;
  BotRecorder recorder_;

  std::vector<Pending> pending_;
  uint64_t serial_ = 0;
  bool timerRunning_ = false;

  int ownSeat_ = -1;
  bool readySent_ = false;
  bool matchSession_ = false;
  bool inMatch_ = false;
  bool gameOver_ = false;
  bool done_ = false;
  int shotsPlayed_ = 0;
  std::string error_;
  TableSnapshot current_;
  TableLayout lastInHand_{};  // the last ball-in-hand layout this bot played from
  TableSnapshot final_;
};
