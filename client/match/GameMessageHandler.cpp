#include "client/match/GameMessageHandler.h"

#include "client/net/GameMessageId.h"
#include "client/net/RefereeEvent.h"
#include "client/table/ShotParams.h"
#include "client/table/TableGeometry.h"
#include "client/tableview/TableView.h"

namespace {

// The 800 x 600 window in table coordinates. A point from the server outside
// it can be nothing the other player did, and its arithmetic could overflow
// in the view.
constexpr int32_t kWindowLeft = -TableView::kOriginX;
constexpr int32_t kWindowTop = -TableView::kOriginY;
constexpr int32_t kWindowRight = 800 - TableView::kOriginX;
constexpr int32_t kWindowBottom = 600 - TableView::kOriginY;
// A ball still on the table may lie past a cushion line only into a pocket's
// mouth: never further than this.
constexpr int32_t kPocketDepth = 30;
constexpr uint8_t kSeats = 2;

bool OnWindow(int32_t x, int32_t y) {
  return x >= kWindowLeft && x <= kWindowRight && y >= kWindowTop && y <= kWindowBottom;
}

// The striker's client sends cue-ball positions only inside the cushion lines.
bool InsideCushions(const TablePoint& p) {
  return p.x >= 0 && p.x <= table::kTableWidth && p.y >= 0 && p.y <= table::kTableHeight;
}

bool PlacementFits(const BallPlacement& b) {
  if (b.onTable == 0) return OnWindow(b.x, b.y);  // a potted ball rests where it dropped
  if (b.onTable != 1) return false;
  return b.x >= -kPocketDepth && b.x <= table::kTableWidth + kPocketDepth && b.y >= -kPocketDepth &&
         b.y <= table::kTableHeight + kPocketDepth;
}

// The shot of a phase-5 snapshot: the server relays only shots it has
// checked, so every field lies in the range a shot panel can give (power,
// elevation, a hit point on the ball) and the aim point in the server's aim
// range (a computer player's lies far off the window).
bool ShotFits(const ShotParams& shot) { return AimInRange(shot.aimX, shot.aimY) && SanitizeShot(shot) == shot; }

// Whether a decoded snapshot describes a table this client can show: a known
// phase, balls on the table, seats that exist, a shot a player could play and
// an end that has a name. The server never sends anything else; a snapshot
// that does is refused whole, like a malformed one. A ball kind without a
// picture is no reason to refuse one: the turn is announced without it.
bool SnapshotFits(const TableSnapshot& s) {
  if (s.phase == PHASE_RESET) return true;
  if (s.phase < PHASE_BALL_IN_HAND || s.phase > PHASE_GAME_OVER) return false;
  for (int i = 0; i < s.ballCount; ++i)
    if (!PlacementFits(s.placements[i])) return false;
  if (s.striker >= kSeats) return false;
  if ((s.events & (EVENT_SHOW_VALUE | EVENT_CONCEDE)) && s.eventSeat >= kSeats) return false;
  if (s.phase == PHASE_BALLS_MOVING && !ShotFits(s.shotInPlay)) return false;
  if (s.phase == PHASE_GAME_OVER &&
      (s.result.winner >= kSeats || s.result.other >= kSeats || s.result.endKind > END_GIVE_UP))
    return false;
  return true;
}

}  // namespace

void GameMessageHandler::OnGameMessage(int id, const uint8_t* body, size_t length) {
  if (!body) length = 0;
  switch (id) {
    case MSG_CHAT: OnChat(body, length); break;
    case MSG_CUEBALL_MOVE: OnCueBallMove(body, length); break;
    case MSG_AIM_MOVE: OnAimMove(body, length); break;
    case MSG_TIMEOUT: OnTimeout(body, length); break;
    case MSG_FORCE_EXIT: OnForceExit(); break;
    case MSG_SYSTEM_TEXT: OnSystemText(body, length); break;
    default: break;  // 17, 24, 26 and 27 are the shell's; the rest go upwards only
  }
}

void GameMessageHandler::OnChat(const uint8_t* body, size_t length) {
  ChatRecord chat;
  if (DecodeChat(body, length, chat)) view_.ShowChat(chat);
}

void GameMessageHandler::OnCueBallMove(const uint8_t* body, size_t length) {
  if (state_.phase != PHASE_BALL_IN_HAND) return;
  TablePoint point;
  if (!DecodeTablePoint(body, length, point) || !InsideCushions(point)) return;
  state_.remoteCueBall = point;
  view_.MoveRemoteCueBall(point);
}

void GameMessageHandler::OnAimMove(const uint8_t* body, size_t length) {
  // The striker's own client aims with the mouse; the server's echo is not for it.
  if (state_.phase != PHASE_AIMING || state_.OwnIsStriker()) return;
  TablePoint point;
  if (!DecodeTablePoint(body, length, point) || !AimInRange(point.x, point.y)) return;
  state_.remoteAim = point;
  view_.ShowRemoteAim(point);
}

void GameMessageHandler::OnTimeout(const uint8_t* body, size_t length) {
  TimeoutNotice notice;
  if (!DecodeTimeoutNotice(body, length, notice)) return;
  state_.ownTimeouts = notice.count;
  state_.timeoutLimit = notice.limit;
  view_.ShowWarningMessage(TimeoutWarningText(notice));
  view_.PlayWarningSound();
}

void GameMessageHandler::OnForceExit() {
  // No game runs any more, so leaving asks nothing.
  view_.HideStartButtons();
  state_.phase = PHASE_NONE;
  view_.RequestExit();
}

void GameMessageHandler::OnSystemText(const uint8_t* body, size_t length) {
  if (length < 1) return;
  view_.ShowSystemMessage(DecodeSystemText(body, length));
}

bool GameMessageHandler::OnTableSnapshot(const uint8_t* body, size_t length) {
  // Decoded whole before anything changes, so that a malformed snapshot leaves
  // the table, the buttons and the phase as they were.
  TableSnapshot snapshot;
  if (!DecodeTableSnapshot(body, length, snapshot) || !SnapshotFits(snapshot)) return false;

  state_.tableActive = true;
  view_.HideActionButtons();
  state_.phase = snapshot.phase;
  if (snapshot.phase == PHASE_RESET) {
    view_.ResetGameTable();
    view_.RestoreNormalCursor();
    return true;
  }
  view_.SetPlacements(snapshot.placements, snapshot.ballCount);
  TakeFields(snapshot);
  view_.ShowTableState();
  view_.RecordSnapshot(body, SnapshotRecordSize(body, length), snapshot.phase == PHASE_BALLS_MOVING);
  view_.EnterPhase(snapshot);
  view_.ShowRefereeEvents(snapshot);
  return true;
}

void GameMessageHandler::TakeFields(const TableSnapshot& s) {
  state_.striker = s.striker;
  state_.events = s.events;
  state_.eventSeat = s.eventSeat;
  state_.ballKind = s.ballKind;
  state_.eventValue = s.eventValue;
  state_.target = s.target;
  state_.scores[0] = s.scores[0];
  state_.scores[1] = s.scores[1];
  state_.shotCount = s.shotCount;
  state_.potStreak = s.potStreak;
  state_.concedeAllowed = s.concedeAllowed;
  state_.pointsRemaining = s.pointsRemaining;
  if (s.phase == PHASE_BALLS_MOVING) state_.shotInPlay = s.shotInPlay;
  if (s.phase == PHASE_GAME_OVER) state_.result = s.result;
}
