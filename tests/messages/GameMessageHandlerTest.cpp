/*
 * Feeds message bodies to the handler and checks the two things it may touch: the match state and
 * the calls it makes on the view. Small messages go in through OnGameMessage by id, snapshots
 * through OnTableSnapshot, which also reports whether the body was taken. The view is replaced by
 * a recorder that turns calls into lines of text, so order and arguments can be compared at once.
 * State and recorded lines last for a whole test, so a test that sends several messages clears or
 * resets them wherever the next check must stand alone.
 */
#include "client/match/GameMessageHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/RefereeEvent.h"
#include "client/net/TableSnapshot.h"
#include "platform/Gbk.h"
#include "tests/messages/LeBytes.h"

namespace {

// Writes each call the handler makes as one line.
struct RecordingView : IMatchView {
  std::vector<std::string> calls;
  void ShowChat(const ChatRecord& c) override {
    // The text arrives in GBK and is turned into UTF-8 so that it can be compared with the
    // literals in this file; the system and warning lines do the same. The brackets make an empty
    // line visible, as in "chat 42 []".
    calls.push_back("chat " + std::to_string(c.sender) + " [" + GbkToUtf8(c.text) + "]");
  }
  void MoveRemoteCueBall(const TablePoint& p) override {
    calls.push_back("cueball " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void ShowRemoteAim(const TablePoint& p) override {
    calls.push_back("aim " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  void ShowSystemMessage(const std::string& t) override { calls.push_back("system " + GbkToUtf8(t)); }
  void ShowWarningMessage(const std::string& t) override { calls.push_back("warning " + GbkToUtf8(t)); }
  void PlayWarningSound() override { calls.push_back("warning sound"); }
  void HideStartButtons() override { calls.push_back("hide start buttons"); }
  void RequestExit() override { calls.push_back("exit"); }
  void HideActionButtons() override { calls.push_back("hide action buttons"); }
  void ResetGameTable() override { calls.push_back("reset table"); }
  void RestoreNormalCursor() override { calls.push_back("normal cursor"); }
  void SetPlacements(const BallPlacement* p, int n) override {
    // Count and first x are enough to tell that the decoded balls were handed over: the bodies
    // from Snapshot() give "placements 22 first 50".
    calls.push_back("placements " + std::to_string(n) + " first " + std::to_string(p[0].x));
  }
  void ShowTableState() override { calls.push_back("table state"); }
  void RecordSnapshot(const uint8_t*, size_t size, bool shotStart) override {
    // The bytes themselves are not compared, just their number and whether the snapshot was marked
    // as the start of a shot.
    calls.push_back("record " + std::to_string(size) + (shotStart ? " shot" : ""));
  }
  void EnterPhase(const TableSnapshot& s) override { calls.push_back("phase " + std::to_string(s.phase)); }
  void ShowRefereeEvents(const TableSnapshot& s) override { calls.push_back("events " + std::to_string(s.events)); }
};

class GameMessageHandlerTest : public testing::Test {
 protected:
  // Body and length are passed as they are, so a test can send a cut message simply by building a
  // shorter body. The pointer is valid for the length of this call.
  void Send(int id, const LeBytes& body) { handler.OnGameMessage(id, body.data(), body.size()); }
  // state and view must stay declared above handler: members are constructed in that order, and
  // the handler is built from both.
  MatchState state;
  RecordingView view;
  GameMessageHandler handler{state, view};
};

TEST_F(GameMessageHandlerTest, CueBallMovesNeedBallInHandAndEightBytes) {
  const LeBytes eight = LeBytes().i32(120).i32(200);
  // Same two numbers with the last byte gone. It is sent in the right phase, so the missing byte
  // is the one reason left to ignore it.
  LeBytes seven = eight;
  seven.bytes.pop_back();
  state.phase = PHASE_BALL_IN_HAND;
  Send(MSG_CUEBALL_MOVE, seven);
  EXPECT_TRUE(view.calls.empty());
  Send(MSG_CUEBALL_MOVE, eight);
  EXPECT_EQ(view.calls, std::vector<std::string>{"cueball 120,200"});
  // The point is kept in the state as well as shown, so both are checked.
  EXPECT_EQ(state.remoteCueBall, (TablePoint{120, 200}));
  view.calls.clear();
  state.phase = PHASE_AIMING;
  Send(MSG_CUEBALL_MOVE, eight);
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameMessageHandlerTest, AimMovesAreShownToEveryoneButTheStriker) {
  const LeBytes body = LeBytes().i32(500).i32(100);
  struct Case {
    const char* name;
    int phase;
    int ownSeat;
    uint8_t striker;
    bool shown;
  };
  // The rule is phase AIMING and own seat different from the striker. A watcher has SEAT_NONE,
  // which must not be mistaken for seat 0: the first row has striker 0 and still expects the aim
  // to be shown. Rows three and four differ from the second in seat or striker and expect silence.
  const Case cases[] = {
      {"watcher while aiming", PHASE_AIMING, SEAT_NONE, 0, true},
      {"other seat while aiming", PHASE_AIMING, 1, 0, true},
      {"the striker's own client", PHASE_AIMING, 0, 0, false},
      {"the striker in seat 1", PHASE_AIMING, 1, 1, false},
      {"ball in hand", PHASE_BALL_IN_HAND, 1, 0, false},
      {"no game", PHASE_NONE, SEAT_NONE, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view.calls.clear();
    state.phase = c.phase;
    state.ownSeat = c.ownSeat;
    state.striker = c.striker;
    Send(MSG_AIM_MOVE, body);
    EXPECT_EQ(view.calls.size(), c.shown ? 1u : 0u);
  }
  view.calls.clear();
  state.phase = PHASE_AIMING;
  state.ownSeat = SEAT_NONE;
  // Four bytes plus three make seven, one short of a point. Phase and seat are those of the first
  // row above, so the length alone must stop it.
  Send(MSG_AIM_MOVE, LeBytes().i32(1).raw({2, 0, 0}));
  EXPECT_TRUE(view.calls.empty());
}

TEST_F(GameMessageHandlerTest, TimeoutWarningFillsInCountAndLimit) {
  Send(MSG_TIMEOUT, LeBytes().raw({2}));
  // One byte holds the count but not the limit, so there is nothing complete to show and no sound
  // either.
  EXPECT_TRUE(view.calls.empty());
  Send(MSG_TIMEOUT, LeBytes().raw({2, 3}));
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"warning 你已经超时2次了，本局游戏最多只允许超时3次!", "warning sound"}));
}

TEST_F(GameMessageHandlerTest, ChatAndSystemTextGoToTheirOwnPlaces) {
  Send(MSG_CHAT, LeBytes().i32(42).i32(-1).i32(0));
  // 4 + 4 + 3 is 11 bytes, one less than the chat header, so this line is dropped while the
  // 12-byte one before it shows as empty text.
  Send(MSG_CHAT, LeBytes().i32(42).i32(-1).raw({0, 0, 0}));
  Send(MSG_SYSTEM_TEXT, LeBytes().text(Utf8ToGbk("服务器维护")));
  Send(MSG_SYSTEM_TEXT, LeBytes());
  EXPECT_EQ(view.calls, (std::vector<std::string>{"chat 42 []", "system 服务器维护"}));
}

TEST_F(GameMessageHandlerTest, ForceExitEndsThePhaseAndLeaves) {
  state.phase = PHASE_AIMING;
  // The body is not shown anywhere: the expected calls hold no line with "bye".
  Send(MSG_FORCE_EXIT, LeBytes().text("bye"));
  EXPECT_EQ(state.phase, PHASE_NONE);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide start buttons", "exit"}));
}

TEST_F(GameMessageHandlerTest, OtherIdsDoNothing) {
  // 400 bytes is longer than any body the other tests here send, so silence cannot be put down to
  // a message that was too short.
  for (int id : {0, 17, 18, 20, 22, 23, 24, 26, 27, 30, 31, 95, 200}) Send(id, LeBytes().zeros(400));
  EXPECT_TRUE(view.calls.empty());
  // Twelve bytes would be a complete chat header, so the length passes and the null pointer itself
  // has to be caught.
  handler.OnGameMessage(MSG_CHAT, nullptr, 12);
  EXPECT_TRUE(view.calls.empty());
}

// Builds a snapshot body byte by byte instead of using EncodeTableSnapshot, so the layout is
// pinned independently of the encoder. The length depends on the phase: 9 bytes of head, 22 balls
// of 12 bytes and 35 more make 308; a moving phase adds six numbers for the shot (332), a finished
// game 20 bytes for the result (328).
LeBytes Snapshot(uint8_t phase) {
  LeBytes b;
  b.i32(0).u8(phase).i32(22);
  for (int i = 0; i < 22; ++i) b.i32(50 + i).i32(60).i32(1);
  b.u8(1).i32(0x008).u8(0).u8(7).zeros(2).i32(3).u8(7).i32(10).i32(50).i32(4).i32(2).u8(1).i32(39);
  if (phase == PHASE_BALLS_MOVING) b.i32(400).i32(190).i32(0).i32(0).i32(80).i32(5);
  if (phase == PHASE_GAME_OVER) b.u8(0).u8(1).u8(0).u8(0).zeros(16);
  b.bytes[0] = uint8_t(b.size());  // the record size: the whole body
  // The size needs its second byte here: 332 is 0x14C, so the first byte becomes 0x4C and this one
  // 1. The upper two stay zero from the placeholder.
  b.bytes[1] = uint8_t(b.size() >> 8);
  return b;
}

TEST_F(GameMessageHandlerTest, ASnapshotIsTakenInTheOrderOfItsSteps) {
  const LeBytes body = Snapshot(PHASE_BALLS_MOVING);
  ASSERT_TRUE(handler.OnTableSnapshot(body.data(), body.size()));
  // The whole list is compared because the order matters to this test: the balls are placed before
  // the phase is entered, and the referee events come last. The 8 in "events 8" is the 0x008 in
  // the body.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide action buttons", "placements 22 first 50", "table state",
                                                  "record 332 shot", "phase 5", "events 8"}));
  EXPECT_TRUE(state.tableActive);
  EXPECT_EQ(state.phase, PHASE_BALLS_MOVING);
  EXPECT_EQ(state.striker, 1);
  EXPECT_EQ(state.target, 7);
  EXPECT_EQ(state.scores[1], 50);
  EXPECT_EQ(state.pointsRemaining, 39);
  EXPECT_EQ(state.shotInPlay, (ShotParams{400, 190, 0, 0, 80, 5}));

  view.calls.clear();
  const LeBytes aiming = Snapshot(PHASE_AIMING);
  ASSERT_TRUE(handler.OnTableSnapshot(aiming.data(), aiming.size()));
  // Index 3 is the record step, as in the list above. Without the shot block the body is 24 bytes
  // shorter, and the shot mark is missing because no shot starts.
  EXPECT_EQ(view.calls[3], "record 308");
}

TEST_F(GameMessageHandlerTest, APhaseTwoSnapshotOfFiveBytesResetsTheTable) {
  state.phase = PHASE_AIMING;
  // Size 5 as a little-endian number, then phase 2. The ball count and all that follows are
  // absent, so this phase has to be handled before the rest is read.
  const uint8_t body[] = {5, 0, 0, 0, 2};
  ASSERT_TRUE(handler.OnTableSnapshot(body, sizeof body));
  EXPECT_EQ(state.phase, PHASE_RESET);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"hide action buttons", "reset table", "normal cursor"}));
}

TEST_F(GameMessageHandlerTest, AMalformedSnapshotChangesNothing) {
  state.phase = PHASE_AIMING;
  state.scores[0] = 17;
  LeBytes body = Snapshot(PHASE_GAME_OVER);
  // The body now has 327 bytes while its size field still says 328.
  body.bytes.pop_back();
  EXPECT_FALSE(handler.OnTableSnapshot(body.data(), body.size()));
  LeBytes tooMany = Snapshot(PHASE_AIMING);
  // Byte 5 is the low byte of the ball count, behind four size bytes and the phase. The size field
  // still matches the body, so it is the count of 23 that must be refused.
  tooMany.bytes[5] = 23;
  EXPECT_FALSE(handler.OnTableSnapshot(tooMany.data(), tooMany.size()));
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(state.phase, PHASE_AIMING);
  EXPECT_EQ(state.scores[0], 17);
  EXPECT_FALSE(state.tableActive);
}

// A snapshot the server could send: every ball on its spot or in the rack.
TableSnapshot Sane(uint8_t phase) {
  TableSnapshot s;
  s.recordSize = 0;
  s.phase = phase;
  s.ballCount = 22;
  // The x values run from 40 to 670, all on the table, so each case below starts from balls that
  // pass and a refusal comes from its own change.
  for (int i = 0; i < 22; ++i) s.placements[i] = {40 + 30 * i, 190, 1};
  s.striker = 1;
  // With these bits set the event seat is checked: seat 2 is refused below, while seat 9 passes
  // once the events are cleared.
  s.events = EVENT_STRIKER_CONTINUES | EVENT_SHOW_VALUE;
  s.eventSeat = 1;
  s.ballKind = 7;
  s.shotInPlay = {400, 190, 0, 0, 80, 5};
  s.result = {0, 1, END_GIVE_UP, 0, {}};
  return s;
}

TEST_F(GameMessageHandlerTest, SnapshotsNoTableCouldShowAreRefusedWhole) {
  struct Case {
    const char* name;
    uint8_t phase;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(TableSnapshot&);
    bool taken;
  };
  // Many rows sit on both sides of a limit: a ball on the table may be at x -30 but not -31, at y
  // 414 but not 415, and a potted one at x 772 but not 773. The hit point is limited by its
  // distance from the centre, not per axis: 24 alone passes, but 20 and 20 give 400 + 400 = 800,
  // above 24 * 24 = 576. The INT_MIN and INT_MAX rows matter because squaring or negating such
  // values can overflow an int.
  const Case cases[] = {
      {"sane aiming", PHASE_AIMING, [](TableSnapshot&) {}, true},
      {"sane game over", PHASE_GAME_OVER, [](TableSnapshot&) {}, true},
      {"no balls at all", PHASE_AIMING, [](TableSnapshot& s) { s.ballCount = 0; }, true},
      {"ball in a pocket's mouth", PHASE_AIMING, [](TableSnapshot& s) { s.placements[3] = {-30, 414, 1}; }, true},
      {"potted ball beside the table", PHASE_AIMING, [](TableSnapshot& s) { s.placements[3] = {772, -105, 0}; }, true},
      {"event seat unused", PHASE_AIMING, [](TableSnapshot& s) { s.events = 0, s.eventSeat = 9, s.ballKind = 0; }, true},
      {"phase 0", 0, [](TableSnapshot&) {}, false},
      {"phase 1", 1, [](TableSnapshot&) {}, false},
      {"phase 7", 7, [](TableSnapshot&) {}, false},
      {"phase 255", 255, [](TableSnapshot&) {}, false},
      {"ball flag 2", PHASE_AIMING, [](TableSnapshot& s) { s.placements[0].onTable = 2; }, false},
      {"ball flag -1", PHASE_AIMING, [](TableSnapshot& s) { s.placements[0].onTable = -1; }, false},
      {"ball past the left cushion", PHASE_AIMING, [](TableSnapshot& s) { s.placements[5] = {-31, 190, 1}; }, false},
      {"ball past the bottom cushion", PHASE_AIMING, [](TableSnapshot& s) { s.placements[5] = {300, 415, 1}; }, false},
      {"ball at the far end of int", PHASE_AIMING, [](TableSnapshot& s) { s.placements[21] = {INT32_MAX, INT32_MIN, 1}; },
       false},
      {"potted ball off the window", PHASE_AIMING, [](TableSnapshot& s) { s.placements[1] = {773, 0, 0}; }, false},
      {"striker 2", PHASE_AIMING, [](TableSnapshot& s) { s.striker = 2; }, false},
      {"striker 255", PHASE_BALL_IN_HAND, [](TableSnapshot& s) { s.striker = 255; }, false},
      {"value on seat 2", PHASE_AIMING, [](TableSnapshot& s) { s.eventSeat = 2; }, false},
      {"concede by seat 7", PHASE_AIMING, [](TableSnapshot& s) { s.events = EVENT_CONCEDE, s.eventSeat = 7; }, false},
      // A ball kind without a picture still carries the turn: it is announced without one.
      {"ball kind 0", PHASE_AIMING, [](TableSnapshot& s) { s.ballKind = 0; }, true},
      {"ball kind 8", PHASE_AIMING, [](TableSnapshot& s) { s.ballKind = 8; }, true},
      {"ball kind 255", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.ballKind = 255; }, true},
      // A computer player aims at far points on the edge of the server's range.
      {"shot aimed far off the window", PHASE_BALLS_MOVING,
       [](TableSnapshot& s) { s.shotInPlay.aimX = -1000, s.shotInPlay.aimY = 2000; }, true},
      {"shot aimed past the server's range", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.aimX = 2001; },
       false},
      {"shot aimed at INT_MIN", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.aimY = INT32_MIN; }, false},
      {"hit point on the rim", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.sideOffset = 24; }, true},
      {"hit point off the ball", PHASE_BALLS_MOVING,
       [](TableSnapshot& s) { s.shotInPlay.sideOffset = 20, s.shotInPlay.heightOffset = 20; }, false},
      {"side offset INT_MIN", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.sideOffset = INT32_MIN; }, false},
      {"height offset INT_MAX", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.heightOffset = INT32_MAX; },
       false},
      {"power 4", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.power = 4; }, false},
      {"power INT_MAX", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.power = INT32_MAX; }, false},
      {"elevation 73", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.elevation = 73; }, false},
      {"elevation INT_MIN", PHASE_BALLS_MOVING, [](TableSnapshot& s) { s.shotInPlay.elevation = INT32_MIN; }, false},
      {"winner seat 2", PHASE_GAME_OVER, [](TableSnapshot& s) { s.result.winner = 2; }, false},
      {"other seat 200", PHASE_GAME_OVER, [](TableSnapshot& s) { s.result.other = 200; }, false},
      {"end kind 3", PHASE_GAME_OVER, [](TableSnapshot& s) { s.result.endKind = 3; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchState before;
    before.phase = PHASE_AIMING;
    before.scores[0] = 17;
    // A case that was taken has changed phase and tableActive, so each one starts again from the
    // same state. Score 17 is a marker that a partly applied snapshot would overwrite.
    state = before;
    view.calls.clear();
    TableSnapshot s = Sane(c.phase);
    c.change(s);
    const std::vector<uint8_t> body = EncodeTableSnapshot(s);
    EXPECT_EQ(handler.OnTableSnapshot(body.data(), body.size()), c.taken);
    if (c.taken) {
      EXPECT_EQ(state.phase, c.phase);
      continue;
    }
    EXPECT_TRUE(view.calls.empty());
    // A refused snapshot must leave no trace, so the checks have to pass before the first field is
    // stored or the first call made.
    EXPECT_EQ(state.phase, PHASE_AIMING);
    EXPECT_EQ(state.scores[0], 17);
    EXPECT_FALSE(state.tableActive);
  }
}

TEST_F(GameMessageHandlerTest, RemotePointsOutsideWhatAPlayerCanPointAtAreIgnored) {
  struct Case {
    int id;
    int phase;
    int32_t x, y;
    bool shown;
  };
  // Each row uses the phase in which its message is accepted, so the coordinates alone decide. The
  // cue ball is held to the table, with 0,0 and 744,384 still accepted, whereas an aim may lie
  // anywhere from -1000 to 2000 on both axes.
  const Case cases[] = {
      {MSG_CUEBALL_MOVE, PHASE_BALL_IN_HAND, 0, 0, true},
      {MSG_CUEBALL_MOVE, PHASE_BALL_IN_HAND, 744, 384, true},
      {MSG_CUEBALL_MOVE, PHASE_BALL_IN_HAND, -1, 100, false},
      {MSG_CUEBALL_MOVE, PHASE_BALL_IN_HAND, 100, 385, false},
      {MSG_CUEBALL_MOVE, PHASE_BALL_IN_HAND, INT32_MIN, INT32_MAX, false},
      {MSG_AIM_MOVE, PHASE_AIMING, -28, -105, true},
      {MSG_AIM_MOVE, PHASE_AIMING, 772, 495, true},
      // Off the window, as far as the server relays: a computer player's aim.
      {MSG_AIM_MOVE, PHASE_AIMING, -1000, 2000, true},
      {MSG_AIM_MOVE, PHASE_AIMING, 2000, -1000, true},
      {MSG_AIM_MOVE, PHASE_AIMING, -1001, 0, false},
      {MSG_AIM_MOVE, PHASE_AIMING, 0, 2001, false},
      {MSG_AIM_MOVE, PHASE_AIMING, INT32_MIN, INT32_MIN, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
    view.calls.clear();
    state.phase = c.phase;
    Send(c.id, LeBytes().i32(c.x).i32(c.y));
    EXPECT_EQ(view.calls.size(), c.shown ? 1u : 0u);
  }
}

}  // namespace
