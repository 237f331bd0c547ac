#pragma once
// The game's side of the game messages: it keeps MatchState up to date from
// what the server sends and tells the view what to show. No drawing here.
#include <cstddef>
#include <cstdint>

#include "client/match/IMatchView.h"
#include "client/match/MatchState.h"

class GameMessageHandler {
 public:
  GameMessageHandler(MatchState& state, IMatchView& view) : state_(state), view_(view) {}

  // Every game message the shell passes on (ids 1..95). Bodies shorter than a
  // message needs are ignored, as are messages that do not fit the phase.
  void OnGameMessage(int id, const uint8_t* body, size_t length);

  // A table snapshot from the server (or a replay). A malformed one is ignored
  // whole: nothing changes and false is returned. So is one that decodes but
  // describes no table this client can show: a phase other than 2..6, a ball
  // flag other than 0 or 1, a ball on the table more than a pocket's depth past
  // a cushion line or a potted one off the window, a striker, event seat,
  // winner or other seat not 0 or 1, an end kind above 2, or a shot aimed
  // outside the server's aim range or with a power, elevation or hit point no
  // shot panel gives. A ball kind outside 1..7 with event 0x008 is taken: the
  // turn is announced without a picture.
  // Remote cue-ball points (19) outside the cushion lines and aim points (21)
  // outside the server's aim range are ignored.
  bool OnTableSnapshot(const uint8_t* body, size_t length);

 private:
  void OnChat(const uint8_t* body, size_t length);
  void OnCueBallMove(const uint8_t* body, size_t length);
  void OnAimMove(const uint8_t* body, size_t length);
  void OnTimeout(const uint8_t* body, size_t length);
  void OnForceExit();
  void OnSystemText(const uint8_t* body, size_t length);
  void TakeFields(const TableSnapshot& snapshot);

  MatchState& state_;
  IMatchView& view_;
};
