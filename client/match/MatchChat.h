#pragma once
// Everything the game tells the player in words: chat lines typed and
// received, system, referee, warning, administrator and tutorial lines and
// player arrivals and departures. Each becomes a HistoryLine handed to the
// line sink (the message history panel). Typed chat is rate-limited to one
// line a second. Window thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "client/net/ChatRecord.h"
#include "client/panels/HistoryLine.h"
#include "platform/Clock.h"

struct IGameSite;
struct IPlayerInfo;

class MatchChat {
 public:
  // Text colours of the referee lines.
  static constexpr uint32_t kRefereeColour = 0x00FFFC;
  static constexpr uint32_t kGiveUpColour = 0x0000D0;

  explicit MatchChat(Clock& clock = DefaultClock()) : clock_(clock) {}

  // Where lines go, and the site that sends chat and knows the players.
  std::function<void(const HistoryLine&)> lineSink;
  void SetSite(IGameSite* site) { site_ = site; }
  // Referee lines appear only while this says so (the options' switch).
  std::function<bool()> refereeLinesOn;
  // The speech bubbles: a received chat of a seated sender is shown in the
  // bubble of its side (0 left, the own seat; 1 right) while the history is
  // hidden. Either hook may be unset: then no bubble is shown.
  std::function<void(int side, const std::string& gbkText)> showBubble;
  std::function<bool()> historyVisible;
  // Makes the message history visible (a tutorial line is shown in it).
  std::function<void()> showHistory;
  // Whether anyone can hear a line: false in practice on this machine alone,
  // where nothing would carry it. Unset: always. A line, quick phrase or
  // emotion tried then is refused with a system line, and onRefused tells the
  // table (a notice the player sees without opening the history).
  std::function<bool()> atTable;
  std::function<void()> onRefused;
  bool AtTable() const { return !atTable || atTable(); }
  // Says why nothing is sent: the system line and onRefused.
  void RefuseChat();

  // A typed line (at most 1024 bytes are read): true when sent, so the
  // caller empties the chat box.
  bool SendChatLine(const char* text, int length);
  // A quick phrase or an emotion: sent at once, without the rate limit.
  bool SendPhrase(const std::string& gbkText);
  void ShowChat(const ChatRecord& record);
  void ShowSystem(const std::string& gbkText);
  void ShowReferee(const std::string& gbkText, uint32_t textColour = kRefereeColour);
  void ShowWarning(const std::string& gbkText);
  void ShowAdmin(const std::string& gbkText);
  void ShowTutorial(int number);
  // Player events: entered (no text), left, offline, back.
  enum PlayerEvent { PLAYER_ENTERED, PLAYER_LEFT, PLAYER_OFFLINE, PLAYER_BACK };
  void ShowPlayerEvent(PlayerEvent event, IPlayerInfo* player);

 private:
  void Add(HistoryLine line);
  // The bubble side of a seated sender: 0 (left) for the own seat, else 1.
  // A watcher sees seat 0 on the left.
  int BubbleSide(int senderSeat) const;

  Clock& clock_;
  IGameSite* site_ = nullptr;
  uint32_t lastTyped_ = 0;
  bool typedBefore_ = false;
};
