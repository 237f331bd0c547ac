// The course of a live match as the game runs it against a scripted server:
// ready and the automatic start, the turn clock and its forced actions, the
// own placement and shot with their reports, conceding, giving up, the end of
// a game with its timing, leaving, and the room events.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <mutex>

#include "client/net/GameMessages.h"
#include "client/net/RefereeEvent.h"
#include "client/table/BallTable.h"
#include "client/table/ShotPlayout.h"
#include "platform/WindowMessages.h"
#include "tests/match/MatchFixture.h"
#include "tests/support/ScreenCompare.h"

namespace {

using namespace match_test;
using IdList = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

class MatchFlow : public MatchFixture {};

TEST_F(MatchFlow, JoiningOffersStartAndStartSendsTheReadyMessage) {
  JoinTable();
  EXPECT_TRUE(Shown(ActionButtons::START));
  EXPECT_TRUE(Shown(ActionButtons::PRACTICE));
  EXPECT_EQ(Game().Side(0).name, "me");
  EXPECT_EQ(Game().Side(1).name, "bob");
  ClickButton(ActionButtons::START);
  const auto sent = Sent();
  ASSERT_EQ(Ids(sent), (IdList{112}));
  EXPECT_EQ(sent[0].body, (Bytes{1, 'm', 'e'}));
  EXPECT_FALSE(Shown(ActionButtons::START));
  // The server's echo marks us ready.
  Deliver(Room(ROOM_READY, 1, "me"));
  EXPECT_TRUE(Game().Side(0).ready);
  EXPECT_FALSE(Game().AutoStart());
  // From the second game on, Start sends the seat.
  Game().SetMatchSession(1);
  Game().Start();
  const auto again = Sent();
  ASSERT_EQ(Ids(again), (IdList{MSG_READY_AGAIN}));
  EXPECT_EQ(again[0].body, (Bytes{0}));
}

// A seat the server keeps for a player who is not connected (a planned
// opponent before it joins, or after it left) is listed with its last field
// "1": the top bar shows it waiting, without face, score or card, until the
// player's own record arrives. The own record is never shown waiting.
TEST_F(MatchFlow, AKeptSeatShowsWaitingUntilItsPlayerIsThere) {
  auto away = [](std::string record) {
    record.back() = '1';
    return record;
  };
  Connect();
  Deliver(Room(ROOM_TABLE, 2, away(PlayerRecord("me", 11, 0)) + "`" + away(PlayerRecord("bob", 12, 1))));
  Game().ChatUi().Help().SetVisible(0);
  SeatBar& bar = Scene().Bar();
  EXPECT_FALSE(bar.Waiting(SeatBar::SIDE_OWN));
  ASSERT_TRUE(bar.Waiting(SeatBar::SIDE_OTHER));
  EXPECT_EQ(bar.Name(SeatBar::SIDE_OTHER), "bob");
  for (const std::string& line : TakeLines()) EXPECT_EQ(line.find("bob"), std::string::npos) << line;
  Scene().PaintDirty();
  ExpectSameAsReference(Scene().Canvas()->GetRow(23) + 428, 372, 57, Scene().Canvas()->GetDesc()->pitch,
                        std::filesystem::absolute("waiting_seat.png"),
                        std::filesystem::path(CUEVORA_MATCH_REFS) / "waiting_seat.png");

  Deliver(Room(ROOM_TABLE, 4, PlayerRecord("bob", 12, 1)));
  EXPECT_FALSE(bar.Waiting(SeatBar::SIDE_OTHER)) << "bob is there";
  EXPECT_EQ(bar.Name(SeatBar::SIDE_OTHER), "bob");

  Deliver(Room(ROOM_LEAVE, 0, "bob"));
  Deliver(Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + away(PlayerRecord("bob", 12, 1))));
  EXPECT_TRUE(bar.Waiting(SeatBar::SIDE_OTHER)) << "gone again";
  EXPECT_FALSE(bar.Waiting(SeatBar::SIDE_OWN));
}

TEST_F(MatchFlow, TheOtherPlayerReadyStartsTheCountdownThatPressesStart) {
  JoinTable();
  TakeLines();
  Deliver(Room(ROOM_READY, 1, "bob"));
  EXPECT_TRUE(Game().AutoStart());
  EXPECT_TRUE(Game().Side(1).ready);
  EXPECT_EQ(Game().Turn().Seconds(), 10);
  Advance(10000);
  // One line as the count starts and one at five seconds, not one a second.
  const Lines want = {"【系统消息】:游戏将在 10 秒后自动开始", "【系统消息】:游戏将在 5 秒后自动开始"};
  EXPECT_EQ(TakeLines(), want);
  EXPECT_TRUE(Sent().empty());
  Advance(1000);  // one tick after 0: Start
  EXPECT_EQ(Ids(Sent()), (IdList{112}));
  EXPECT_FALSE(Game().AutoStart());
  EXPECT_FALSE(Game().ClockShown());
}

TEST_F(MatchFlow, BallInHandClockReachesTheForcedPlacementAfterSixteenSeconds) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_BALL_IN_HAND, 0));
  EXPECT_EQ(Game().Turn().Seconds(), 15);
  EXPECT_TRUE(Game().ClockShown());
  // The cue ball's place goes out every 500 ms while it is in hand.
  Advance(15000, 500);
  std::vector<SentFrame> sent = Sent();
  for (const SentFrame& f : sent) EXPECT_EQ(f.id, MSG_CUEBALL_MOVE);
  EXPECT_GE(sent.size(), 29u);
  EXPECT_EQ(Game().Turn().Seconds(), 0);
  EXPECT_EQ(Game().Match().phase, PHASE_BALL_IN_HAND);
  Advance(1000, 500);
  sent = Sent();
  std::vector<SentFrame> forced;
  for (const SentFrame& f : sent)
    if (f.id != MSG_CUEBALL_MOVE) forced.push_back(f);
  ASSERT_EQ(Ids(forced), (IdList{MSG_CUEBALL_PLACED, MSG_TIMEOUT}));
  // The snapshot's spot in the D is legal, so it is the one placed.
  EXPECT_EQ(forced[0].body, EncodeTablePoint(TablePoint{120, 192}));
  EXPECT_TRUE(forced[1].body.empty());
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  EXPECT_EQ(Game().Turn().Seconds(), 30);
}


// Runs the table until the struck shot's balls have stopped and the game has
// handled it.
void RunShotToTheEnd(MatchFixture& f, SnookerScene& scene) {
  for (int i = 0; i < 400 && !scene.View().Simulation().IsRunning(); ++i) f.Advance(16, 16);
  ASSERT_TRUE(scene.View().Simulation().IsRunning());
  for (int i = 0; i < 4000000 && scene.View().Simulation().IsRunning(); ++i) scene.View().Simulation().OnStepMessage();
  f.queue.PumpPending();
}

// What the client physics gives for this shot from this layout, as the report.
Bytes ExpectedReport(const TableSnapshot& s, TablePoint cueBall, const ShotParams& shot) {
  BallTable t;
  t.SetPlacements(s.placements, 22);
  t.SetCueBallPos(cueBall);
  t.Strike(shot);
  while (t.Step()) {
  }
  ShotReport report;
  t.GetPlacements(report.placements, 22);
  report.outcome = t.outcome;
  return EncodeShotReport(report);
}

TEST_F(MatchFlow, OwnPlacementAndShotAreSentAndReportedAsThePhysicsHasThem) {
  JoinTable();
  const TableSnapshot start = MakeSnapshot(PHASE_BALL_IN_HAND, 0);
  StartMatch(start);
  TakeLines();
  // A click on an illegal spot (outside the D) does nothing.
  Mouse(WM_MOUSEMOVE, 28 + 400, 105 + 100);
  Mouse(WM_LBUTTONDOWN, 28 + 400, 105 + 100);
  Mouse(WM_LBUTTONUP, 28 + 400, 105 + 100);
  EXPECT_EQ(Game().Match().phase, PHASE_BALL_IN_HAND);
  // The D: placed, announced, aiming with a fresh 30 s clock.
  Mouse(WM_MOUSEMOVE, 28 + 130, 105 + 225);
  Mouse(WM_LBUTTONDOWN, 28 + 130, 105 + 225);
  Mouse(WM_LBUTTONUP, 28 + 130, 105 + 225);
  std::vector<SentFrame> sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().id, MSG_CUEBALL_PLACED);
  EXPECT_EQ(sent.back().body, EncodeTablePoint(TablePoint{130, 225}));
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  EXPECT_EQ(Game().Turn().Seconds(), 30);
  EXPECT_EQ(TakeLines(), (Lines{"【裁判】:me开始击球，目标球为红球"}));
  // Charge and release towards the pack.
  Mouse(WM_MOUSEMOVE, 28 + 500, 105 + 300);
  Mouse(WM_LBUTTONDOWN, 28 + 500, 105 + 300);
  EXPECT_TRUE(Scene().Charging());
  Advance(800, 50);
  Mouse(WM_LBUTTONUP, 28 + 500, 105 + 300);
  sent = Sent();
  std::vector<SentFrame> shots;
  for (const SentFrame& f : sent)
    if (f.id == MSG_SHOT) shots.push_back(f);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].body, EncodeShot(Scene().LastShot()));
  EXPECT_EQ(Game().Match().phase, PHASE_BALLS_MOVING);
  EXPECT_FALSE(Game().ClockShown());
  RunShotToTheEnd(*this, Scene());
  sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back().id, MSG_SHOT_REPORT);
  EXPECT_EQ(sent.back().body, ExpectedReport(start, {130, 225}, Scene().LastShot()));
}

// A client on a busy machine: its loop comes round only every half second,
// so the stroke and the balls on its screen crawl. Its report of the other
// player's shot still goes when the balls would have stopped at the normal
// pace, well within the server's allowance, and holds where they stop. The
// shot may be aimed anywhere the server relays: a computer player aims at a
// far point off the window, at the edge of that range.
TEST_F(MatchFlow, ASlowedClientReportsTheShotInTime) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  for (const ShotParams shot : {ShotParams{600, 300, 0, 0, 30, 0}, ShotParams{2000, 1000, 0, 0, 30, 0},
                                ShotParams{-1000, -1000, 5, -10, 30, 0}}) {
    SCOPED_TRACE("aimed at " + std::to_string(shot.aimX) + "," + std::to_string(shot.aimY));
    DeliverSnapshot(MakeSnapshot(PHASE_AIMING, 1));
    TableSnapshot moving = MakeSnapshot(PHASE_BALLS_MOVING, 1);
    moving.shotInPlay = shot;
    DeliverSnapshot(moving);
    Sent();
    BallPlacement layout[22];
    std::copy(moving.placements, moving.placements + 22, layout);
    const uint64_t steps = PlayOutShot(layout, moving.shotInPlay).steps;
    // The server's allowance, counted from its own run of the shot.
    const uint32_t allowedMs = 2000 + uint32_t(steps * 3 / 4) + 5000;
    // The loop comes round every half second, up to just before the
    // allowance runs out.
    Advance(allowedMs - 500, 500);
    std::vector<SentFrame> reports;
    for (const SentFrame& f : Sent())
      if (f.id == MSG_SHOT_REPORT) reports.push_back(f);
    ASSERT_EQ(reports.size(), 1u) << steps << " steps";
    EXPECT_EQ(reports[0].body, ExpectedReport(moving, {120, 192}, moving.shotInPlay));
    // The balls stopping on the screen later send nothing more.
    for (int i = 0; i < 4000000 && Scene().View().Simulation().IsRunning(); ++i)
      Scene().View().Simulation().OnStepMessage();
    Advance(20000, 5000);
    for (const SentFrame& f : Sent()) EXPECT_NE(f.id, MSG_SHOT_REPORT);
  }
}

// A computer player aims at a far point off the window: its cue glides onto
// that line as a player's would.
TEST_F(MatchFlow, AFarAimOfTheOtherPlayerTurnsItsCue) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  const TablePoint far{2000, -1000};
  Deliver(LoopbackServer::Frame(MSG_AIM_MOVE, EncodeTablePoint(far)));
  EXPECT_EQ(Game().Match().remoteAim, far);
  Advance(1000, 16);
  const TablePoint ball = Scene().View().Cue().Ball();
  const TablePoint aim = Scene().View().Cue().Aim();
  ASSERT_NE(aim, ball);
  // The cue's aim lies on the line from the cue ball to the far point.
  const double ax = aim.x - ball.x, ay = aim.y - ball.y, fx = far.x - ball.x, fy = far.y - ball.y;
  EXPECT_GT(ax * fx + ay * fy, 0.0);
  EXPECT_LT(std::abs(ax * fy - ay * fx) / (std::hypot(ax, ay) * std::hypot(fx, fy)), 0.01)
      << "aim " << aim.x << "," << aim.y;
}

// The other player's cue swinging round towards its aim passes near the cue
// ball; the ball's halo touched by the cue's rectangle used to be blended
// again every frame over a ball nothing repainted, until it was black.
TEST_F(MatchFlow, TheOtherPlayersAimLeavesTheCueBallAsItWas) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  Scene().PaintDirty();
  const uint16_t* centre = Scene().Canvas()->GetRow(298) + 148;  // the cue ball at (120, 192)
  const uint16_t before = *centre;
  for (const TablePoint aim : {TablePoint{600, 300}, TablePoint{700, -100}, TablePoint{-28, 495}}) {
    Deliver(LoopbackServer::Frame(MSG_AIM_MOVE, EncodeTablePoint(aim)));
    for (int frame = 0; frame < 20; ++frame) {
      Advance(16, 16);
      Scene().PaintDirty();
    }
    EXPECT_EQ(*centre, before) << "aim " << aim.x << "," << aim.y;
  }
}

// At a frame's start the own cue ball in hand stays where the server put
// it (in the D) while the pointer is off the table, wherever it was last.
TEST_F(MatchFlow, TheOwnCueBallInHandStaysInTheDUntilThePointerComes) {
  JoinTable();
  Mouse(WM_MOUSEMOVE, 28 + 370, 105 + 190);  // over the blue
  Mouse(WM_MOUSEMOVE, 400, 540);             // down to the buttons
  StartMatch(MakeSnapshot(PHASE_BALL_IN_HAND, 0));
  ASSERT_TRUE(Scene().LiveTurn());
  TablePoint at;
  {
    std::lock_guard lock(Scene().View().Mutex());
    at = Scene().View().Table().GetCueBallPos();
  }
  EXPECT_EQ(at, (TablePoint{120, 192}));
}

TEST_F(MatchFlow, TheOtherPlayersShotIsPlayedFromTheSnapshotAndReportedToo) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  EXPECT_FALSE(Scene().LiveTurn());
  // Its aim glides; clicks on the table do nothing for us.
  Mouse(WM_LBUTTONDOWN, 28 + 500, 105 + 300);
  EXPECT_FALSE(Scene().Charging());
  TableSnapshot moving = MakeSnapshot(PHASE_BALLS_MOVING, 1);
  moving.shotInPlay = ShotParams{600, 300, 0, 0, 60, 0};
  DeliverSnapshot(moving);
  EXPECT_EQ(Scene().Panel().GetPower(), 60);
  RunShotToTheEnd(*this, Scene());
  const std::vector<SentFrame> sent = Sent();
  ASSERT_EQ(Ids(sent), (IdList{MSG_SHOT_REPORT}));
  EXPECT_EQ(sent[0].body, ExpectedReport(moving, {120, 192}, moving.shotInPlay));
}

// Run out, the clock plays a soft plain shot that meets a ball on first,
// not the pointer's line (here into the blue, a colour, with reds on); the
// top bar's count stands on red for its last five seconds.
TEST_F(MatchFlow, AimingClockForcesASoftShotAtABallOnAfterThirtyOneSeconds) {
  JoinTable();
  TableSnapshot start = MakeSnapshot(PHASE_AIMING, 0);
  start.placements[3] = BallPlacement{300, 192, 1};  // the blue, straight ahead
  StartMatch(start);
  Mouse(WM_MOUSEMOVE, 28 + 300, 105 + 192);
  Advance(24000, 500);
  EXPECT_FALSE(Scene().Bar().Urgent());
  Advance(1500, 500);
  EXPECT_EQ(Scene().Bar().Clock(), 5);
  EXPECT_TRUE(Scene().Bar().Urgent());
  Advance(4500, 500);
  for (const SentFrame& f : Sent()) EXPECT_EQ(f.id, MSG_AIM_MOVE);
  Advance(1000, 500);
  std::vector<SentFrame> forced;
  for (const SentFrame& f : Sent())
    if (f.id != MSG_AIM_MOVE) forced.push_back(f);
  ASSERT_EQ(Ids(forced), (IdList{MSG_SHOT, MSG_TIMEOUT}));
  const ShotParams shot = Scene().LastShot();
  EXPECT_EQ(forced[0].body, EncodeShot(shot));
  EXPECT_LE(shot.power, 50);
  EXPECT_EQ(Scene().Panel().GetPower(), shot.power);  // shown as played
  EXPECT_EQ(shot.sideOffset, 0);
  EXPECT_EQ(shot.elevation, 0);
  BallPlacement layout[22];
  std::copy(start.placements, start.placements + 22, layout);
  const ShotOutcome out = PlayOutShot(layout, shot).outcome;
  EXPECT_GE(out.firstHit, table::kFirstRed);
  EXPECT_NE(out.firstHit, ShotOutcome::kNone);
  EXPECT_EQ(Game().Match().phase, PHASE_BALLS_MOVING);
  EXPECT_FALSE(Scene().Bar().Urgent());
}

TEST_F(MatchFlow, ConcedingHandsTheShotBackOnlyWhenAllowed) {
  JoinTable();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
  s.concedeAllowed = 1;
  StartMatch(s);
  ASSERT_TRUE(Shown(ActionButtons::CONCEDE));
  ClickButton(ActionButtons::CONCEDE);
  std::vector<SentFrame> sent;
  for (const SentFrame& f : Sent())
    if (f.id != MSG_AIM_MOVE) sent.push_back(f);
  EXPECT_EQ(Ids(sent), (IdList{MSG_CONCEDE_SHOT}));
  EXPECT_FALSE(Shown(ActionButtons::CONCEDE));
  EXPECT_FALSE(Game().ClockShown());
  // A second press sends nothing: the right is used up.
  Game().ConcedeShot();
  for (const SentFrame& f : Sent()) EXPECT_NE(f.id, MSG_CONCEDE_SHOT);
}

struct GiveUpCase {
  const char* name;
  int32_t own, other, remaining;
  bool offered;
};

class GiveUpFlow : public MatchFlow, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(GiveUpFlow, OnlyAFrameThatCannotBeWonIsGivenUp) {
  const GiveUpCase& c = GetParam();
  JoinTable();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
  s.scores[0] = c.own;
  s.scores[1] = c.other;
  s.pointsRemaining = c.remaining;
  StartMatch(s);
  TakeLines();
  EXPECT_EQ(Shown(ActionButtons::GIVE_UP), c.offered);
  if (c.offered) {
    EXPECT_EQ(Scene().Buttons().Button(ActionButtons::GIVE_UP).WindowRect().left, 440);
  }
  Game().GiveUp();
  bool sentGiveUp = false;
  for (const SentFrame& f : Sent()) sentGiveUp |= f.id == MSG_GIVE_UP;
  EXPECT_EQ(sentGiveUp, c.offered);
  const Lines lines = TakeLines();
  if (c.offered) EXPECT_TRUE(lines.empty());
  else
    EXPECT_EQ(lines,
              (Lines{"【裁判】:根据桌面上的剩余球分和双方当前得分，你还有机会赢取本局游戏的胜利"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, GiveUpFlow,
                         ::testing::Values(GiveUpCase{"cannot_win", 10, 50, 39, true},
                                           GiveUpCase{"exactly_level", 10, 50, 40, false},
                                           GiveUpCase{"ahead", 60, 50, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
  const char* name;
  uint8_t endKind;
  uint8_t winner;
  uint32_t delayMs;
  int picture;  // shown at once, -1 none
  Lines lines;  // at the result
};

TEST_F(MatchFlow, APotInAMatchLeavesTheServersPointsLeftShowing) {
  JoinTable();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 1);
  s.pointsRemaining = 138;  // 13 reds, the colour a red earns, and the colours
  StartMatch(s);
  const std::vector<int> shown = Scene().Points().Digits();
  EXPECT_EQ(shown, (std::vector<int>{1, 3, 8}));
  Window().SendMessage(WM_BALL_POTTED, 10, 2);
  EXPECT_EQ(Scene().Points().Digits(), shown);
}

class GameOverFlow : public MatchFlow, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameOverFlow, TheResultComesAfterItsDelay) {
  const EndCase& c = GetParam();
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  TakeLines();
  TableSnapshot over = MakeSnapshot(PHASE_GAME_OVER, 1);
  over.result.winner = c.winner;
  over.result.other = uint8_t(1 - c.winner);
  over.result.endKind = c.endKind;
  DeliverSnapshot(over);
  EXPECT_EQ(Scene().Referee().Picture(), c.picture);
  EXPECT_EQ(Game().Side(0).result, c.winner == 0 ? 1 : 2);
  if (c.delayMs > 0) {
    EXPECT_TRUE(Game().ResultPending());
    Advance(c.delayMs - 10, 10);
    EXPECT_FALSE(Game().ResultShown());
    EXPECT_TRUE(TakeLines().empty());
    Advance(10, 10);
  }
  EXPECT_TRUE(Game().ResultShown());
  EXPECT_EQ(TakeLines(), c.lines);
  // The server's end sequence: 27, then the list; the buttons come back 2 s later.
  Deliver(LoopbackServer::Frame(MSG_MATCH_END, {}));
  Deliver(Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1)));
  if (c.delayMs > 0) {
    EXPECT_FALSE(Shown(ActionButtons::START));
    Advance(2000, 100);
  }
  EXPECT_TRUE(Shown(ActionButtons::START));
  EXPECT_TRUE(Shown(ActionButtons::PRACTICE));
  EXPECT_FALSE(Game().ResultPending());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameOverFlow,
    ::testing::Values(EndCase{"win", END_WIN, 0, 1000, -1, {"【裁判】:本局游戏结束"}},
                      EndCase{"escape", END_ESCAPE, 0, 0, -1, {"【裁判】:本局游戏结束"}},
                      EndCase{"other_gives_up", END_GIVE_UP, 0, 1500, 17, {"【裁判】:bob认输", "【裁判】:本局游戏结束"}},
                      EndCase{"own_give_up", END_GIVE_UP, 1, 1500, 16, {"【裁判】:me认输", "【裁判】:本局游戏结束"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatchFlow, RefereeEventsOfTheFirstSnapshotShowInOrder) {
  JoinTable();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 1);
  s.events = 0x001 | 0x008 | 0x004;
  s.ballKind = 7;
  s.eventValue = 1;
  s.eventSeat = 1;
  Deliver(LoopbackServer::Frame(MSG_MATCH_START, {}));
  TakeLines();
  DeliverSnapshot(s);
  EXPECT_EQ(TakeLines(), (Lines{"【裁判】:游戏开始了", "【裁判】:bob继续击球，目标球为红球"}));
  EXPECT_EQ(Scene().Referee().Picture(), 11);
  EXPECT_TRUE(Scene().Rising().Showing());
  EXPECT_EQ(Scene().Buttons().Button(ActionButtons::START).IsVisible(), false);
  // With the referee lines switched off the calls stay off the history.
  Scene().Options().refereeMessagesOn = 0;
  s.events = 0x002;
  DeliverSnapshot(s);
  EXPECT_TRUE(TakeLines().empty());
  EXPECT_EQ(Scene().Referee().Picture(), 9);
}

TEST_F(MatchFlow, AWatcherSeesAGiveUpFromTheLeftSeat) {
  Connect();
  Deliver(Room(ROOM_TABLE, 2,
               PlayerRecord("ann", 13, 0) + "`" + PlayerRecord("bob", 12, 1) + "`" + PlayerRecord("me", 11, 0, false, "ann")));
  Game().ChatUi().Help().SetVisible(0);
  ASSERT_EQ(Game().Match().ownSeat, -1);
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  // bob gives up: the watcher is told that the other side gave up, never
  // that it did.
  TableSnapshot over = MakeSnapshot(PHASE_GAME_OVER, 1);
  over.result.winner = 0;
  over.result.other = 1;
  over.result.endKind = END_GIVE_UP;
  DeliverSnapshot(over);
  EXPECT_EQ(Scene().Referee().Picture(), 17);
}

TEST_F(MatchFlow, PointsScoredRiseOverTheirSideAndTheResultShowsBothFigures) {
  JoinTable();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 1);
  s.scores[0] = 10;  // the first scores seen of a game only show
  StartMatch(s);
  EXPECT_FALSE(Scene().Popup(0).Running());
  s.scores[1] = 4;
  DeliverSnapshot(s);
  EXPECT_FALSE(Scene().Popup(0).Running());
  ASSERT_TRUE(Scene().Popup(1).Running());
  EXPECT_EQ(Scene().Popup(1).Value(), 4);

  DeliverSnapshot(WonSnapshot(1, 1));
  Advance(1000, 100);
  ASSERT_TRUE(Game().ResultShown());
  EXPECT_TRUE(Scene().Figure(1).Running() && Scene().Figure(1).Won());
  EXPECT_TRUE(Scene().Figure(0).Running() && !Scene().Figure(0).Won());
  // The result panel draws them, the local side's on its left.
  ResultPanel& result = Game().Panels().Result();
  ASSERT_TRUE(result.figure);
  EXPECT_EQ(result.figure(true), Scene().FigurePicture(0));
  EXPECT_EQ(result.figure(false), Scene().FigurePicture(1));
  EXPECT_NE(result.figure(false), nullptr);
  // Continue closes the result, and the figures with it.
  Game().Panels().Result().onContinue();
  EXPECT_FALSE(Scene().Figure(0).Running());
  EXPECT_FALSE(Scene().Figure(1).Running());
}

// The ring round the colour on and the dimming of the balls not on belong
// to a turn: however the frame ends, neither outlives it.
TEST_F(MatchFlow, TheBallOnRingAndDimmingEndWithTheFrame) {
  JoinTable();
  TableView& view = Scene().View();
  for (const uint8_t endKind : {uint8_t(END_WIN), uint8_t(END_GIVE_UP), uint8_t(END_ESCAPE)}) {
    TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
    s.target = 4;  // a colour on
    StartMatch(s);
    ASSERT_EQ(view.Table().targetBall, 4);
    ASSERT_NE(view.BallsOnMask(), 0u);
    TableSnapshot over = WonSnapshot(0, 1);
    over.target = 4;
    over.result.endKind = endKind;
    DeliverSnapshot(over);
    EXPECT_EQ(view.Table().targetBall, 255) << int(endKind);
    EXPECT_EQ(view.BallsOnMask(), 0u) << int(endKind);
  }
}

TEST_F(MatchFlow, RestingOnAFaceShowsThatPlayersCardUntilTheMouseLeaves) {
  JoinTable();
  PlayerCard& right = Game().Panels().Card(false);
  PlayerCard& left = Game().Panels().Card(true);
  Mouse(WM_MOUSEMOVE, 740, 50);
  Advance(490, 10);
  EXPECT_FALSE(right.IsVisible());
  Advance(20, 10);
  EXPECT_TRUE(right.IsVisible());
  EXPECT_FALSE(left.IsVisible());
  // Straight over to the other face: one card at a time, after its own wait.
  Mouse(WM_MOUSEMOVE, 50, 50);
  EXPECT_FALSE(right.IsVisible());
  Advance(510, 10);
  EXPECT_TRUE(left.IsVisible());
  Mouse(WM_MOUSEMOVE, 400, 300);
  EXPECT_FALSE(left.IsVisible());
  Advance(1000);
  EXPECT_FALSE(left.IsVisible() || right.IsVisible());
}

TEST_F(MatchFlow, PotStreakOfFiveShowsFour) {
  JoinTable();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
  s.potStreak = 5;
  StartMatch(s);
  EXPECT_EQ(Game().StreakShown(), 4);
}

TEST_F(MatchFlow, RoomEventsFillTheBarAndTheHistory) {
  JoinTable();
  TakeLines();
  Deliver(Room(ROOM_PLAYER, 3, "bob"));
  EXPECT_TRUE(Game().Side(1).offline);
  Deliver(Room(ROOM_LEAVE, 0, "bob"));
  EXPECT_EQ(Game().Side(1).name, "");
  EXPECT_EQ(TakeLines(), (Lines{"【bob】断线了", "【bob】走了"}));
  EXPECT_EQ(Game().Notify(2, 0, "a\r\nb\nc"), 1);
  EXPECT_EQ(TakeLines(), (Lines{"【管理员消息】:a\r\nb\nc"}));  // the history breaks the rows
  EXPECT_EQ(Game().Notify(3, 0, "x"), 0);
  std::string face;
  Game().onFace = [&](int, const std::string& file) { face = file; };
  IPlayerInfo* me = shell->GetSeatPlayer(0);
  EXPECT_EQ(Game().SetPlayerFace(0, me, "7.bmp"), S_OK);
  EXPECT_EQ(face, "7.bmp");
  EXPECT_EQ(Game().SetPlayerFace(0, me, "../../etc/passwd"), E_INVALIDARG);
  EXPECT_EQ(Game().FaceFile(0), "7.bmp");
}

TEST_F(MatchFlow, AContinueWithABallKindWithoutPictureIsAnnouncedAndTaken) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 0));
  TakeLines();
  TableSnapshot s = MakeSnapshot(PHASE_AIMING, 1);
  s.placements[0] = BallPlacement{300, 250, 1};
  s.scores[1] = 8;
  s.events = EVENT_STRIKER_CONTINUES;
  s.ballKind = 0;
  DeliverSnapshot(s);
  EXPECT_EQ(TakeLines(), (Lines{"【裁判】:bob继续击球，目标球为红球"}));
  EXPECT_EQ(Scene().Referee().Picture(), -1);
  EXPECT_EQ(Game().Match().phase, PHASE_AIMING);
  EXPECT_EQ(Game().Match().striker, 1);
  EXPECT_EQ(Game().Side(1).score, 8);
  EXPECT_FALSE(Scene().LiveTurn());
  std::lock_guard lock(Scene().View().Mutex());
  EXPECT_EQ(Scene().View().Table().GetCueBallPos(), (TablePoint{300, 250}));
}

TEST_F(MatchFlow, ALateBallsStoppedReportsOnlyTheShotRunningNow) {
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  TableSnapshot first = MakeSnapshot(PHASE_BALLS_MOVING, 1);
  first.shotInPlay = ShotParams{600, 300, 0, 0, 60, 0};
  DeliverSnapshot(first);
  // The server starts the table again with another shot; the first one's
  // notice, posted before it was stopped, arrives only now.
  TableSnapshot again = MakeSnapshot(PHASE_BALLS_MOVING, 1);
  again.placements[0] = BallPlacement{150, 150, 1};
  again.shotInPlay = ShotParams{400, 100, 0, 0, 40, 0};
  DeliverSnapshot(again);
  Window().PostMessage(WM_BALLS_STOPPED, 0, 0);
  EXPECT_TRUE(Sent().empty());
  RunShotToTheEnd(*this, Scene());
  Window().PostMessage(WM_BALLS_STOPPED, 0, 0);  // a second notice reports nothing more
  const std::vector<SentFrame> sent = Sent();
  ASSERT_EQ(Ids(sent), (IdList{MSG_SHOT_REPORT}));
  EXPECT_EQ(sent[0].body, ExpectedReport(again, {150, 150}, again.shotInPlay));
}

TEST_F(MatchFlow, TheHistoryMovesOffTheButtonsAndOffTheTable) {
  JoinTable();
  MessageHistory& history = Game().ChatUi().History();
  history.SetVisible(1);
  auto settle = [&] {
    Advance(2000);
    history.OnFrame();
    return POINT{history.GetRect()->left, history.GetRect()->top};
  };
  // Over the start button: the next player list sends it home.
  history.MoveTo(POINT{300, 470});
  Deliver(Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1)));
  EXPECT_TRUE(history.Sliding());
  POINT at = settle();
  EXPECT_EQ(at.x, 2);
  EXPECT_EQ(at.y, 490);
  // Over the table: a snapshot moves it aside.
  history.MoveTo(POINT{300, 200});
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  at = settle();
  EXPECT_EQ(at.x, 54);
  EXPECT_EQ(at.y, 490);
  // Left where it stands when it lies off the table (over the message bar).
  history.MoveTo(POINT{330, 520});
  DeliverSnapshot(MakeSnapshot(PHASE_AIMING, 1));
  EXPECT_FALSE(history.Sliding());
}

TEST_F(MatchFlow, GivingUpWeighsHostileScoresWithoutOverflow) {
  struct Case {
    const char* name;
    int32_t own, other, remaining;
    bool offered;
  };
  const Case cases[] = {
      {"own score at the top", INT32_MAX, 0, INT32_MAX, false},
      {"far behind", INT32_MIN, INT32_MAX, 147, true},
      {"points remaining at the top", 0, 10, INT32_MAX, false},
      {"both at the bottom", INT32_MIN, INT32_MIN, INT32_MIN, true},
  };
  JoinTable();
  StartMatch(MakeSnapshot(PHASE_AIMING, 1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableSnapshot s = MakeSnapshot(PHASE_AIMING, 0);
    s.scores[0] = c.own;
    s.scores[1] = c.other;
    s.pointsRemaining = c.remaining;
    DeliverSnapshot(s);
    EXPECT_EQ(Shown(ActionButtons::GIVE_UP), c.offered);
    Sent();
    Game().GiveUp();
    const std::vector<SentFrame> sent = Sent();
    bool gaveUp = false;
    for (const SentFrame& f : sent) gaveUp = gaveUp || f.id == MSG_GIVE_UP;
    EXPECT_EQ(gaveUp, c.offered);
    TakeLines();
  }
}

TEST_F(MatchFlow, PracticeNeverAsksBeforeLeaving) {
  JoinTable();
  ClickButton(ActionButtons::PRACTICE);
  ASSERT_TRUE(Scene().Practising());
  EXPECT_EQ(Game().CanExit(), 0);
  EXPECT_FALSE(Scene().Confirm().Running());
}

}  // namespace
