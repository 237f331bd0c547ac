#pragma once
// What the game messages make the game show or do beyond its own state: the
// table view, the buttons, the message lines, the replay recorder and the
// host. The game implements it; tests record the calls. Every operation has
// a default that does nothing, so a side that is not built yet stays silent.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/net/ChatRecord.h"
#include "client/net/GameMessages.h"
#include "client/net/TableSnapshot.h"

struct IMatchView {
  // Message 1: a chat line from another player (or the echo of our own).
  virtual void ShowChat(const ChatRecord& chat) { (void)chat; }
  // Message 19 during ball in hand: the striker's cue ball glides there.
  virtual void MoveRemoteCueBall(const TablePoint& point) { (void)point; }
  // Message 21 while aiming, on the other clients: the striker's cue follows.
  virtual void ShowRemoteAim(const TablePoint& point) { (void)point; }
  // A system line in the message history (GBK), e.g. the timeout warning.
  virtual void ShowSystemMessage(const std::string& gbkText) { (void)gbkText; }
  // A warning line (GBK): the timeout warning of message 25.
  virtual void ShowWarningMessage(const std::string& gbkText) { (void)gbkText; }
  virtual void PlayWarningSound() {}
  // Message 28: the start, practice and reset buttons go away.
  virtual void HideStartButtons() {}
  // Leaves the program through the host (no confirmation: no game runs).
  virtual void RequestExit() {}

  // Snapshot steps, in the order the game takes them.
  virtual void HideActionButtons() {}                  // start, practice, reset, concede, give up
  virtual void ResetGameTable() {}  // phase 2: the game's ResetTable
  virtual void RestoreNormalCursor() {}                // phase 2
  virtual void SetPlacements(const BallPlacement* placements, int count) {
    (void)placements;
    (void)count;
  }
  virtual void ShowTableState() {}                     // striker, scores, target, points, history moved
  virtual void RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) {
    (void)body;
    (void)size;
    (void)shotStart;
  }
  virtual void EnterPhase(const TableSnapshot& snapshot) { (void)snapshot; }  // phases 3..6
  virtual void ShowRefereeEvents(const TableSnapshot& snapshot) { (void)snapshot; }

 protected:
  ~IMatchView() = default;
};
