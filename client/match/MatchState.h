#pragma once
// The match state the game keeps from the server's messages: what the last
// table snapshot said, plus the live movements of the striker that the other
// clients show.
#include <cstdint>

#include "client/net/GameMessages.h"
#include "client/net/GamePhase.h"
#include "client/net/GameResult.h"
#include "client/table/ShotParams.h"

constexpr int SEAT_NONE = -1;

struct MatchState {
  int phase = PHASE_NONE;      // GamePhase; PHASE_NONE when no game
  int ownSeat = SEAT_NONE;     // own player's seat (0 or 1), SEAT_NONE when watching
  bool tableActive = false;    // a match is live (set by every snapshot)
  uint8_t striker = 0;         // seat whose turn it is
  uint8_t target = 0;          // target ball code
  int32_t scores[2] = {};      // by seat
  int32_t pointsRemaining = 0; // points still on the table
  int32_t shotCount = 0;       // shots played in the frame
  int32_t potStreak = 0;       // balls potted in a row by the striker
  uint8_t concedeAllowed = 0;  // the striker may hand the shot back
  int32_t events = 0;          // RefereeEvent bits of the last snapshot
  uint8_t eventSeat = 0;
  uint8_t ballKind = 0;
  int32_t eventValue = 0;
  ShotParams shotInPlay;       // phase 5 only
  GameResult result;           // phase 6 only

  TablePoint remoteCueBall;    // last cue-ball position the striker sent (message 19)
  TablePoint remoteAim;        // last aim point the striker sent (message 21)
  // The own time-outs of this frame and the number allowed (message 25);
  // one more than allowed loses the frame.
  int ownTimeouts = 0;
  int timeoutLimit = -1;

  bool OwnSeated() const { return ownSeat == 0 || ownSeat == 1; }
  bool OwnIsStriker() const { return OwnSeated() && striker == ownSeat; }
};
