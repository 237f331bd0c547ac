// The room handler against a recording game: the player list, every
// single-player message and the order of the calls into the game.
#include "client/net/RoomProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/net/RoomMessages.h"
#include "tests/net/RecordingGame.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Calls = std::vector<std::string>;

// One 16-field player record; unused fields carry "0".
std::string Record(const std::string& name, int userId, int seat, const std::string& watcher = "",
                   const std::string& ready = "0", const std::string& face = "7", int score = 100, int total = 20,
                   int wins = 10, int losses = 5, int draws = 1) {
  // The order is the wire order: name 0, user id 1, first statistic 2, score 3, watcher marker 4,
  // games played 5, wins 8, losses 9, draws 10, face 12, seat 13, ready 14. Moving an entry
  // changes what every list and join test sends.
  const std::string f[16] = {name,        std::to_string(userId), "42",     std::to_string(score),
                             watcher,     std::to_string(total),  "0",      "0",
                             std::to_string(wins), std::to_string(losses), std::to_string(draws), "0",
                             face,        std::to_string(seat),   ready,    "0"};
  std::string out;
  // The backtick separates fields and never ends a record, so callers put one more between two
  // records and the list becomes one flat run of fields.
  for (int i = 0; i < 16; ++i) out += (i ? "`" : "") + f[i];
  return out;
}

// No terminating zero is added, so the handler has to find the end of the text from the length it
// is given.
Bytes Body(uint8_t subCode, const std::string& text) {
  Bytes b = {subCode};
  b.insert(b.end(), text.begin(), text.end());
  return b;
}

class RoomProtocolTest : public ::testing::Test {
 protected:
  // The same game is passed for both pointers, so the calls made through either one land in a
  // single list and their order can be compared.
  RoomProtocolTest() : room(directory, &game, &game, [this](bool show) { shown.push_back(show); }) {
    // The own name has to be known before a list arrives, since it decides which record becomes
    // Self().
    directory.SetOwnName("me");
  }

  void Send(uint8_t id, const Bytes& body) { room.Handle(id, body.data(), uint16_t(body.size())); }
  void Send(uint8_t id, uint8_t subCode, const std::string& text) { Send(id, Body(subCode, text)); }

  // me (seat 0, ready), bob (seat 1) and the watcher carl.
  void ListTable() {
    Send(ROOM_TABLE, 2,
         Record("me", 1001, 0, "", "1") + "`" + Record("bob", 1002, 1) + "`" + Record("carl", 1003, 0, "x", "1"));
    // Drops the calls caused by the list itself, so a test sees only what its own message brings
    // about.
    game.calls.clear();
  }

  // These members stand before room because members are built in declaration order and room's
  // constructor is handed directory and game.
  PlayerDirectory directory;
  RecordingGame game;
  std::vector<bool> shown;
  RoomProtocol room;
};

TEST_F(RoomProtocolTest, PlayerListFillsDirectoryAndTellsGameInOrder) {
  Send(ROOM_TABLE, 2,
       Record("me", 1001, 0, "", "1", "1234") + "`" + Record("bob", 1002, 1) + "`" +
           Record("carl", 1003, 0, "x", "1") + "`" + Record("dave", 1004, 2));
  // Four records give only two PlayerEntered calls: carl goes to the watchers without one and dave
  // is refused.
  EXPECT_EQ(game.calls, (Calls{"TableJoined", "PlayersListed", "PlayerEntered(0,me)", "PlayerEntered(1,bob)"}));

  PlayerInfo* me = directory.Seat(0);
  ASSERT_NE(me, nullptr);
  EXPECT_STREQ(me->name, "me");
  EXPECT_EQ(me->userId, 1001);
  EXPECT_EQ(me->state, PLAYER_READY);
  // The record carries face 1234 and the directory holds 234: the thousands are dropped.
  EXPECT_EQ(me->faceId, 234);
  EXPECT_EQ(me->stats.values[STAT_FIRST], 42);
  EXPECT_EQ(me->stats.values[STAT_SCORE], 100);
  EXPECT_EQ(me->stats.values[STAT_WINS], 10);
  EXPECT_EQ(me->stats.values[STAT_LOSSES], 5);
  EXPECT_EQ(me->stats.values[STAT_DRAWS], 1);
  // No field carries the escapes; they are what remains of the games played: 20 - 10 wins - 5
  // losses - 1 draw = 4.
  EXPECT_EQ(me->stats.values[STAT_ESCAPES], 4);
  EXPECT_EQ(me->stats.values[6], 0);

  ASSERT_NE(directory.Seat(1), nullptr);
  EXPECT_EQ(directory.Seat(1)->state, PLAYER_SEATED);
  ASSERT_EQ(directory.Watchers().size(), 1u);
  EXPECT_STREQ(directory.Watchers()[0]->name, "carl");
  EXPECT_EQ(directory.Watchers()[0]->state, PLAYER_WATCHER);  // the marker wins over "ready"
  EXPECT_EQ(directory.FindByName("dave"), nullptr);           // seat 2 is refused
  EXPECT_EQ(directory.Self(), me);
  EXPECT_EQ(directory.OwnSeat(), 0);
  EXPECT_EQ(directory.OwnUserId(), 1001);
  EXPECT_EQ(directory.FindPlayer(1002), directory.Seat(1));
}

TEST_F(RoomProtocolTest, PlayerListTakesOnlyWholeRecords) {
  // 33 fields: two records and one stray field.
  Send(ROOM_TABLE, 2, Record("me", 1, 0) + "`" + Record("bob", 2, 1) + "`stray");
  // 33 fields divided by 16 give two whole records; the one left over makes no player.
  EXPECT_EQ(directory.All().size(), 2u);
}

TEST_F(RoomProtocolTest, NewPlayerListReplacesTheOld) {
  ListTable();
  Send(ROOM_TABLE, 2, Record("eve", 2001, 1));
  EXPECT_EQ(directory.All().size(), 1u);
  EXPECT_EQ(directory.Seat(0), nullptr);
  // The new list has no "me", so the old own record must not linger as Self().
  EXPECT_EQ(directory.Self(), nullptr);
  EXPECT_TRUE(directory.Watchers().empty());
}

TEST_F(RoomProtocolTest, LongNamesAreCutAndStillFound) {
  const std::string longName(40, 'n');
  Send(ROOM_TABLE, 2, Record(longName, 5, 1));
  ASSERT_NE(directory.Seat(1), nullptr);
  EXPECT_EQ(std::string(directory.Seat(1)->name), longName.substr(0, 31));
  game.calls.clear();
  // The message carries all 40 characters while the directory kept 31, so the lookup has to cut
  // the name it is given in the same way.
  Send(ROOM_READY, 1, longName);
  EXPECT_EQ(game.calls, (Calls{"PlayerStateChanged(1,3," + longName.substr(0, 31) + ")"}));
}

// One message and the exact calls it must cause once the table is listed. The name becomes part of
// the test's name, so it must be unique and use only letters, digits and underscores. In the
// expected calls, state 2 is seated, 3 ready, 5 playing and 6 offline.
struct Case {
  const char* name;
  uint8_t id;
  Bytes body;
  Calls calls;
};

class RoomMessageCases : public RoomProtocolTest, public ::testing::WithParamInterface<Case> {};

TEST_P(RoomMessageCases, CallsTheGame) {
  ListTable();
  Send(GetParam().id, GetParam().body);
  EXPECT_EQ(game.calls, GetParam().calls);
}

// Name, first statistic, score, games played, two unused fields, wins, losses, draws: a player
// record's order without the user id and watcher marker.
const std::string kStats = "bob`43`250`30`0`0`12`8`2";

// The numbers in the case names are message id and sub-code. Sub-code 1 means ready under 108, 110
// and 112, but under 130 it ends the session. A join record enters its seat even with the watcher
// marker "x", unlike a record in the list. Match messages (109) go by length: six bytes are a
// snapshot with 6 - 3 = 3 bytes of content, five are the ready form, and three are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomMessageCases,
    ::testing::Values(
        Case{"playing_108_0", ROOM_PLAYER, Body(0, "bob"), {"PlayerStateChanged(1,5,bob)"}},
        Case{"offline_108_3", ROOM_PLAYER, Body(3, "bob"), {"PlayerOffline(1,bob)", "PlayerStateChanged(1,6,bob)"}},
        Case{"ready_112_1", ROOM_READY, Body(1, "bob"), {"PlayerStateChanged(1,3,bob)"}},
        Case{"ready_110_1", ROOM_LEAVE, Body(1, "bob"), {"PlayerStateChanged(1,3,bob)"}},
        Case{"ready_108_1", ROOM_PLAYER, Body(1, "bob"), {"PlayerStateChanged(1,3,bob)"}},
        Case{"ready_130_1_is_session_not_ready", ROOM_TABLE, Body(1, "bob"), {"SetMatchSession(0)", "ClearTable"}},
        Case{"start_112_3", ROOM_READY, Body(3, ""), {"PlayerStateChanged(0,5,me)", "PlayerStateChanged(1,5,bob)"}},
        Case{"leave_108_4", ROOM_PLAYER, Body(4, "bob"), {"PlayerLeft(1,bob)"}},
        Case{"leave_110_0_watcher", ROOM_LEAVE, Body(0, "carl"), {"PlayerLeft(0,carl)"}},
        Case{"own_leave_clears", ROOM_LEAVE, Body(0, "me"), {"ClearTable"}},
        Case{"stats_108_6", ROOM_PLAYER, Body(6, kStats), {"PlayerStateChanged(1,2,bob)"}},
        Case{"stats_130_6", ROOM_TABLE, Body(6, kStats), {"PlayerStateChanged(1,2,bob)"}},
        Case{"stats_short_record_ignored", ROOM_PLAYER, Body(6, "bob`1`2"), {}},
        Case{"joined_130_0", ROOM_TABLE, Body(0, Record("fay", 1005, 1, "x")), {"PlayerEntered(1,fay)"}},
        Case{"joined_130_4", ROOM_TABLE, Body(4, Record("gus", 1006, 0, "x")), {"PlayerEntered(0,gus)"}},
        Case{"joined_bad_seat_ignored", ROOM_TABLE, Body(0, Record("hal", 1007, 9)), {}},
        Case{"joined_short_record_ignored", ROOM_TABLE, Body(0, "hal`1007"), {}},
        Case{"table_130_3_nothing", ROOM_TABLE, Body(3, "bob"), {}},
        Case{"unknown_subcode_nothing", ROOM_READY, Body(7, "bob"), {}},
        Case{"unknown_name_nothing", ROOM_PLAYER, Body(0, "zed"), {}},
        Case{"name_prefix_is_not_a_match", ROOM_PLAYER, Body(0, "bo"), {}},
        Case{"empty_name_nothing", ROOM_PLAYER, Body(0, ""), {}},
        Case{"snapshot_109_long", ROOM_MATCH, Bytes{9, 9, 9, 1, 2, 3}, {"OnTableSnapshot(3)"}},
        Case{"ready_request_109_short", ROOM_MATCH, Bytes{0, 0, 0, 0, 1}, {"MatchReadyRequest"}},
        Case{"own_seat_ready_109_short", ROOM_MATCH, Bytes{0, 0, 0, 1, 0}, {}},
        Case{"too_short_109", ROOM_MATCH, Bytes{0, 0, 0}, {}},
        Case{"empty_body_ignored", ROOM_TABLE, Bytes{}, {}},
        Case{"unknown_id_96", 96, Body(1, "bob"), {}},
        Case{"unknown_id_253", 253, Body(1, "bob"), {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomProtocolTest, StateChangesLandInTheDirectory) {
  ListTable();
  Send(ROOM_PLAYER, 3, "bob");
  EXPECT_EQ(directory.Seat(1)->state, PLAYER_OFFLINE);
  // This message names nobody: it moves both seated players to playing, including bob, who was
  // offline a moment ago.
  Send(ROOM_READY, 3, "");
  EXPECT_EQ(directory.Seat(0)->state, PLAYER_PLAYING);
  EXPECT_EQ(directory.Seat(1)->state, PLAYER_PLAYING);
}

TEST_F(RoomProtocolTest, AWatcherNamedReadyOrPlayingStaysAWatcher) {
  // carl watches; a server naming him ready must not seat him in the view of
  // the game (bob holds seat 1, carl's record says seat 0).
  ListTable();
  Send(ROOM_READY, 1, "carl");
  Send(ROOM_PLAYER, 0, "carl");
  Send(ROOM_PLAYER, 3, "carl");
  ASSERT_EQ(directory.Watchers().size(), 1u);
  EXPECT_EQ(directory.Watchers()[0]->state, PLAYER_WATCHER);
  EXPECT_FALSE(directory.Watchers()[0]->IsSeated());
  // The offline notice still reaches the game for a watcher, but none of the three messages may
  // produce a PlayerStateChanged.
  EXPECT_EQ(game.calls, (Calls{"PlayerOffline(0,carl)"}));
}

TEST_F(RoomProtocolTest, StatisticsUpdateKeepsState) {
  ListTable();
  Send(ROOM_PLAYER, 6, kStats);
  const PlayerInfo* bob = directory.Seat(1);
  EXPECT_EQ(bob->state, PLAYER_SEATED);
  EXPECT_EQ(bob->stats.values[STAT_FIRST], 43);
  EXPECT_EQ(bob->stats.values[STAT_SCORE], 250);
  EXPECT_EQ(bob->stats.values[STAT_WINS], 12);
  EXPECT_EQ(bob->stats.values[STAT_LOSSES], 8);
  EXPECT_EQ(bob->stats.values[STAT_DRAWS], 2);
  // Worked out anew from the update: 30 - 12 - 8 - 2 = 8.
  EXPECT_EQ(bob->stats.values[STAT_ESCAPES], 8);
}

TEST_F(RoomProtocolTest, LeavingEmptiesSeatOrWatcherList) {
  ListTable();
  Send(ROOM_PLAYER, 4, "bob");
  Send(ROOM_LEAVE, 0, "carl");
  EXPECT_EQ(directory.Seat(1), nullptr);
  EXPECT_TRUE(directory.Watchers().empty());
  EXPECT_EQ(directory.All().size(), 1u);
  EXPECT_EQ(directory.Self(), directory.Seat(0));
}

TEST_F(RoomProtocolTest, OwnLeaveAndSessionEndEmptyTheDirectory) {
  for (uint8_t sub : {0, 1}) {
    SCOPED_TRACE(sub == 0 ? "110/0 own name" : "130/1");
    // Fills the table again each round, or the second way of emptying it would start from an empty
    // directory and prove nothing.
    ListTable();
    if (sub == 0) Send(ROOM_LEAVE, 0, "me");
    else Send(ROOM_TABLE, 1, "");
    EXPECT_TRUE(directory.All().empty());
    EXPECT_EQ(directory.Seat(0), nullptr);
    EXPECT_EQ(directory.Self(), nullptr);
    EXPECT_EQ(directory.OwnSeat(), -1);
  }
}

TEST_F(RoomProtocolTest, SnapshotBodyStartsAtOffsetThree) {
  Send(ROOM_MATCH, Bytes{9, 9, 9, 1, 2, 3, 4});
  EXPECT_EQ(game.snapshot, (Bytes{1, 2, 3, 4}));
}

TEST_F(RoomProtocolTest, ShortReadyFormNeedsAnOwnSeat) {
  // Five bytes select the ready form, but no list was sent, so there is no own seat to answer for.
  Send(ROOM_MATCH, Bytes{0, 0, 0, 0, 0});
  EXPECT_TRUE(game.calls.empty());
}

TEST_F(RoomProtocolTest, ShowAndHideTheWindow) {
  Send(ROOM_TABLE, Bytes{5, 1});
  Send(ROOM_TABLE, Bytes{5, 0});
  // With the flag byte absent the window is hidden, just as with a flag of 0.
  Send(ROOM_TABLE, Bytes{5});
  EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));
}

TEST_F(RoomProtocolTest, TextStopsAtZeroByte) {
  ListTable();
  Bytes body = Body(1, "bob");
  // The body is now sub-code, "bob", 0, "x"; the name must end at the zero although the length
  // covers two bytes more.
  body.push_back(0);
  body.push_back('x');
  Send(ROOM_READY, body);
  EXPECT_EQ(game.calls, (Calls{"PlayerStateChanged(1,3,bob)"}));
}

TEST_F(RoomProtocolTest, RecordsAreRecycled) {
  for (int i = 0; i < 50; ++i) ListTable();
  // Fifty lists of three records still leave three players, not 150, because each list replaces
  // the one before.
  EXPECT_EQ(directory.All().size(), 3u);
}

TEST(RoomMessages, ClientMessagesHaveTheirExactBytes) {
  // Outgoing messages carry their id as the first byte and the sub-code as the second, whereas
  // Handle takes the id apart from the body. The name in the ready message has no zero after it.
  EXPECT_EQ(BuildGreeting(), (Bytes{0x82, 0x00, 0x34, 0x30, 0x30, 0x60, 0x43, 0x56, 0x52, 0x60, 0x31}));
  EXPECT_EQ(BuildMatchSessionAck(), (Bytes{130, 1}));
  EXPECT_EQ(BuildReady("me"), (Bytes{112, 1, 'm', 'e'}));
}

}  // namespace
