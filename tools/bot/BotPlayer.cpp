/*
 * Plays one frame over the network as a chain of reactions to messages. OnPacket sends game
 * messages to the handlers here and room messages to room_, and a table snapshot leads to TakeTurn
 * on the bot's own turn or to Report while balls are moving. Planned steps go through Later, which
 * either runs them at once or queues them for a timer, stamped with serial_ so that a newer
 * snapshot cancels them. The end comes through Finish or Fail, and whichever is called first
 * decides the outcome.
 */
#include "tools/bot/BotPlayer.h"

#include <cstdio>

#include "client/net/GameMessageId.h"
#include "client/net/LinkError.h"
#include "client/net/RefereeEvent.h"
#include "client/net/RoomMessages.h"
#include "platform/Gbk.h"
#include "platform/WindowMessages.h"
#include "tools/bot/ShotSimulation.h"
#include "tools/bot/TurnSnapshot.h"

namespace {

constexpr uintptr_t kActionTimer = 1;
// Queued actions are looked at once per tick, so one can run about 20 ms after it is due.
constexpr uint32_t kActionTickMs = 20;
constexpr uint32_t kGiveUpWaitMs = 300;  // time for the server to answer a give-up before playing on

}  // namespace

// room_ is built on directory_, which must therefore stay declared before it in the class. A
// thread count of 0 becomes 1 here.
BotPlayer::BotPlayer(MessageQueue& queue, const BotOptions& options, int maxSimulations)
    : Window(queue),
      options_(options),
      link_(queue),
      room_(directory_, this, nullptr, [](bool) {}),
      planner_(options.skill, options.seed, maxSimulations, options.threads > 0 ? options.threads : 1) {
  directory_.SetOwnName(options_.nameGbk);
  link_.SetSink(this);
  Create(nullptr, 0);
}

BotPlayer::~BotPlayer() {
  link_.Close(false);
  Destroy();
}

// True means only that the attempt has begun without an error; its outcome arrives later in
// OnConnect. Link exceptions are turned into Fail, so callers read the reason from Error().
bool BotPlayer::Connect() {
  try {
    if (!link_.Connect(options_.host.c_str(), options_.port)) Fail("cannot connect: no address");
  } catch (const LinkError& e) {
    Fail(std::string("cannot connect to ") + options_.host + ": " + e.what());
  }
  return !Failed();
}

std::string BotPlayer::ResultLine() const {
  // The longest line is 54 characters: 7 for the word and its space, four numbers of up to 11, and
  // 3 spaces between them.
  char line[96];
  std::snprintf(line, sizeof line, "result %d %d %d %d", final_.result.winner, final_.scores[0], final_.scores[1],
                final_.result.endKind);
  return line;
}

// Keeps the first reason and ignores later ones. done_ is set before the link is closed, so an
// OnClose that follows changes nothing.
void BotPlayer::Fail(const std::string& why) {
  if (done_) return;
  error_ = why;
  done_ = true;
  link_.Close(false);
}

// The normal end: error_ stays empty, which is how Failed() tells it from Fail.
void BotPlayer::Finish() {
  if (done_) return;
  done_ = true;
  recorder_.Stop();
  link_.Close(false);
}

void BotPlayer::Send(const std::vector<uint8_t>& payload) {
  // An empty or oversized payload is dropped without an error and the frame goes on.
  if (payload.empty() || payload.size() > NetLink::kMaxSendPayload) return;
  if (!link_.Send(payload.data(), uint16_t(payload.size()))) Fail("the connection refused a message");
}

void BotPlayer::SendGame(uint8_t id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> payload;
  payload.reserve(body.size() + 1);
  payload.push_back(id);
  payload.insert(payload.end(), body.begin(), body.end());
  Send(payload);
}

void BotPlayer::Later(uint32_t delayMs, std::function<void()> action) {
  // The action runs inside this call, before Later returns, so with --fast a turn can run from
  // plan to report in one call stack. A nonzero delay is queued even with --fast.
  if (options_.fast && delayMs == 0) {
    action();
    return;
  }
  pending_.push_back({Queue().GetClock().TickCount() + delayMs, serial_, std::move(action)});
  if (!timerRunning_) timerRunning_ = SetTimer(kActionTimer, kActionTickMs);
}

intptr_t BotPlayer::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message != WM_TIMER || wParam != kActionTimer) return Window::WindowProc(message, wParam, lParam);
  const uint32_t now = Queue().GetClock().TickCount();
  // Take the due actions out first: an action may schedule further ones.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (TickReached(now, it->due)) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) {
    // Tested just before each action, not when the batch was collected, because an earlier action
    // in the batch may have failed and set done_.
    if (p.serial == serial_ && !done_) p.action();
  }
  // Checked after the actions have run, since they may have queued new ones that still need the
  // timer.
  if (pending_.empty() && timerRunning_) {
    KillTimer(kActionTimer);
    timerRunning_ = false;
  }
  return 0;
}

// INetSink ------------------------------------------------------------------

void BotPlayer::OnConnect(int code, const char* text) {
  if (code != 0) {
    Fail("cannot connect to " + options_.host + ": " + GbkToUtf8(text ? text : ""));
    return;
  }
  Send(BuildGreeting());
}

bool BotPlayer::OnPacket(int id, const uint8_t* body, uint16_t length) {
  if (id >= kGameFirstId && id <= kGameLastId) {
    switch (id) {
      case MSG_MATCH_START:
        // The acknowledgement goes out before MatchStarted sends its own match start message.
        Send(BuildMatchSessionAck());
        MatchStarted();
        break;
      case MSG_TABLE_SNAPSHOT:
        OnTableSnapshot(body, length);
        break;
      case MSG_SERVER_ERROR:
        ShowServerError(DecodeZeroTerminatedText(body, length).c_str());
        break;
      case MSG_MATCH_END:
        MatchEnded();
        break;
      default:
        break;
    }
    // The handler above may have ended the game for the bot, in which case nothing more is done
    // with the packet.
    if (!done_) OnGameMessage(id, body, length);
  } else if (id >= kRoomFirstId && id <= kRoomLastId) {
    room_.Handle(uint8_t(id), body, length);
  }
  return true;  // a frame never closes the link because of its content
}

void BotPlayer::OnClose(uint8_t) {
  // Once the final snapshot is in, a closed connection counts as a normal end even if no match end
  // message came.
  if (gameOver_) {
    Finish();
  } else {
    Fail("the server closed the connection before the frame ended");
  }
}

// IGameModule ----------------------------------------------------------------

HRESULT BotPlayer::QueryInterface(const GUID& id, void** out) {
  if (!out) return E_INVALIDARG;
  if (id == IID_IGameModule) {
    *out = static_cast<IGameModule*>(this);
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

// Having no seat is normal before the ready message has been sent and a failure after it.
HRESULT BotPlayer::TableJoined() {
  PlayerInfo* self = directory_.Self();
  if (!self) return S_OK;  // not bound yet: the list before our ready
  if (!self->IsSeated()) {
    if (readySent_) Fail("no free seat at the table");
    return S_OK;
  }
  ownSeat_ = directory_.OwnSeat();
  return S_OK;
}

// Sends one ready message in the life of the object, as readySent_ is never cleared. The short
// form goes out when a match session is already open and the seat is known, the full one with the
// name otherwise.
HRESULT BotPlayer::PlayersListed() {
  if (readySent_ || inMatch_ || gameOver_) return S_OK;
  readySent_ = true;
  if (matchSession_ && ownSeat_ >= 0) {
    SendGame(MSG_READY_AGAIN, EncodeReadyAgain(uint8_t(ownSeat_)));
  } else {
    Send(BuildReady(options_.nameGbk));
  }
  return S_OK;
}

HRESULT BotPlayer::MatchStarted() {
  matchSession_ = true;
  inMatch_ = true;
  SendGame(MSG_MATCH_START);
  // A recording already running is kept, so a repeated match start does not begin a second one.
  if (!options_.recordDir.empty() && !recorder_.Recording()) {
    const auto name = [this](int seat) {
      PlayerInfo* p = directory_.Seat(seat);
      return p ? std::string(p->name) : std::string();
    };
    std::string error;
    if (!recorder_.Start(options_.recordDir, name(0), name(1), options_.nameGbk, Queue().GetClock(), error)) {
      Fail(error);
    }
  }
  return S_OK;
}

HRESULT BotPlayer::MatchEnded() {
  inMatch_ = false;
  recorder_.Stop();
  // A match end without a game-over snapshot before it stops the recording but leaves the bot
  // running.
  if (gameOver_) Finish();
  return S_OK;
}

HRESULT BotPlayer::MatchReadyRequest() {
  matchSession_ = true;
  return S_OK;
}

HRESULT BotPlayer::SetMatchSession(int flag) {
  matchSession_ = flag != 0;
  return S_OK;
}

HRESULT BotPlayer::ShowServerError(const char* text) {
  Fail(std::string("server error: ") + GbkToUtf8(text ? text : ""));
  return S_OK;
}

HRESULT BotPlayer::OnGameMessage(int id, const uint8_t* body, uint16_t length) {
  switch (id) {
    case MSG_TIMEOUT: {
      TimeoutNotice notice;
      if (DecodeTimeoutNotice(body, length, notice)) {
        std::fprintf(stderr, "cuevora-bot: %s\n", GbkToUtf8(TimeoutWarningText(notice)).c_str());
      }
      break;
    }
    case MSG_FORCE_EXIT:
      Fail("the server removed the player from the table");
      break;
    default:
      break;
  }
  return S_OK;
}

HRESULT BotPlayer::OnTableSnapshot(const uint8_t* body, uint16_t length) {
  // Recorded before decoding, so the recorder is also given snapshots that the bot itself cannot
  // read.
  if (recorder_.Recording()) recorder_.RecordSnapshot(body, length);
  TableSnapshot s;
  if (!DecodeTableSnapshot(body, length, s)) return S_OK;
  ++serial_;  // whatever was still to be done answered an older snapshot
  current_ = s;
  const bool seated = ownSeat_ == 0 || ownSeat_ == 1;
  // The serial has already moved on, so a reset cancels waiting actions although it starts none.
  if (s.phase == PHASE_RESET) return S_OK;
  if (!TurnSnapshotFits(s)) {
    // Scores, positions or counts no server sends: nothing to play from.
    std::fprintf(stderr, "cuevora-bot: a table state out of range was ignored\n");
    return S_OK;
  }
  switch (s.phase) {
    case PHASE_BALL_IN_HAND:
    case PHASE_AIMING:
      if (seated && s.striker == ownSeat_) TakeTurn(s);
      break;
    case PHASE_BALLS_MOVING:
      // Someone else's shot: every seated client reports where the balls stopped.
      if (seated) Report(LayoutOf(s), s.shotInPlay);
      break;
    case PHASE_GAME_OVER:
      // Only stored here; the bot finishes when the match end arrives or the link closes.
      final_ = s;
      gameOver_ = true;
      break;
    default:
      break;
  }
  return S_OK;
}

// Playing ---------------------------------------------------------------------

void BotPlayer::TakeTurn(const TableSnapshot& s) {
  uint32_t wait = 0;
  if (mayGiveUp && FrameBeyondReach(s, ownSeat_)) {
    // No way back without snookers: give up, and play on if the server says no.
    SendGame(MSG_GIVE_UP);
    // If a new snapshot answers the give-up within these 300 ms, serial_ has changed and the
    // queued shot is never planned.
    wait = kGiveUpWaitMs;
  }
  const FrameState state = FrameStateOf(s, ownSeat_);
  const TableLayout layout = LayoutOf(s);
  const bool inHand = s.phase == PHASE_BALL_IN_HAND;
  // The same ball-in-hand snapshot again means the server refused the
  // placement: take the point it offered, so the turn cannot go round forever.
  const bool refused = inHand && lastInHand_ == layout;
  // Cleared when the cue ball is not in hand, so the same layout in a later turn is not mistaken
  // for a refusal.
  lastInHand_ = inHand ? layout : TableLayout{};
  // Captures copies, because play may run from the timer after this function has returned.
  const auto play = [this, state, layout, inHand, refused] {
    const PlannedShot plan = planner_.Plan(state, layout, inHand && !refused);
    TableLayout from = layout;
    const uint32_t think = options_.fast ? 0 : kThinkMs;
    if (inHand) {
      // The simulation must start from the place that is sent to the server, so the cue ball,
      // entry 0, is moved there first.
      from[0] = BallPlacement{plan.cuePlace.x, plan.cuePlace.y, 1};
      const uint32_t place = options_.fast ? 0 : kPlaceMs;
      Later(place, [this, from, plan, think] {
        SendGame(MSG_CUEBALL_PLACED, EncodeTablePoint(plan.cuePlace));
        // Scheduled from inside the placement so that the shot cannot go out before it. Without
        // --fast the shot follows about 2000 ms after planning: 800 to place and 1200 to think.
        Later(think, [this, from, plan] { PlayShot(from, plan.shot); });
      });
    } else {
      Later(think, [this, from, plan] { PlayShot(from, plan.shot); });
    }
  };
  if (wait > 0) {
    pending_.push_back({Queue().GetClock().TickCount() + wait, serial_, play});
    if (!timerRunning_) timerRunning_ = SetTimer(kActionTimer, kActionTickMs);
  } else {
    play();
  }
}

// The layout must already hold the cue ball where the shot is played from, as it is both recorded
// and simulated.
void BotPlayer::PlayShot(const TableLayout& from, const ShotParams& shot) {
  if (!options_.fast) SendGame(MSG_AIM_MOVE, EncodeTablePoint({shot.aimX, shot.aimY}));
  SendGame(MSG_SHOT, EncodeShot(shot));
  ++shotsPlayed_;
  if (recorder_.Recording()) recorder_.RecordShot(uint8_t(ownSeat_), from, shot);
  Report(from, shot);
}

// Used for the bot's own shots and for those seen in a snapshot. The simulation runs at once and
// only the sending waits, so a newer snapshot can still cancel the report.
void BotPlayer::Report(const TableLayout& from, const ShotParams& shot) {
  const SimulatedShot sim = SimulateShot(from, shot);
  ShotReport report;
  for (size_t i = 0; i < SHOT_REPORT_BALLS; ++i) report.placements[i] = sim.after[i];
  report.outcome = sim.outcome;
  if (reportFilter) reportFilter(report);
  // A player's client reports when its animation ends: 2000 steps a second.
  const uint32_t delay = options_.fast ? 0 : uint32_t(sim.steps / 2) + kReportMarginMs;
  Later(delay, [this, report] { SendGame(MSG_SHOT_REPORT, EncodeShotReport(report)); });
}
