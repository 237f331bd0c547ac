// The referee's calls on a snapshot: lines in order, pictures in order (the
// last one stays), the rising value; one row per case.
#include <gtest/gtest.h>

#include "client/match/RefereeCalls.h"
#include "client/net/GamePhase.h"
#include "platform/Gbk.h"

namespace {

// One row feeds a snapshot to MakeRefereeCalls and holds what must come back. Striker, names and
// value are the same for every row, set in the test body, so a row differs only in the fields
// here.
struct CallCase {
  const char* name;
  int32_t events;
  uint8_t ballKind;
  // Picks the wording of the ball on: 7 reads as red, 6 yellow, 2 pink, 30 any colour, while 8
  // gives no line at all.
  uint8_t target;
  uint8_t eventSeat;
  std::vector<std::string> lines;  // UTF-8
  std::vector<int> pictures;
  bool rising;
};

class RefereeCallsTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(RefereeCallsTest, LinesAndPicturesInOrder) {
  const CallCase& c = GetParam();
  TableSnapshot s;
  s.phase = PHASE_AIMING;
  s.striker = 1;
  s.events = c.events;
  s.ballKind = c.ballKind;
  s.target = c.target;
  s.eventSeat = c.eventSeat;
  // Must come back unchanged even in rows where rising is false.
  s.eventValue = 3;
  RefereeCallInput in;
  in.snapshot = &s;
  in.names[0] = "me";
  in.names[1] = "bob";
  in.ownSeat = 0;
  in.ownSeated = true;
  const RefereeCalls calls = MakeRefereeCalls(in);
  std::vector<std::string> lines;
  // The calls carry GBK text, so it is converted before it is compared with the UTF-8 rows.
  for (const auto& l : calls.lines) lines.push_back(GbkToUtf8(l.text));
  EXPECT_EQ(lines, c.lines);
  EXPECT_EQ(calls.pictures, c.pictures);
  EXPECT_EQ(calls.rising, c.rising);
  EXPECT_EQ(calls.value, 3);
}

// Events add up: 0x200 | 0x020 | 0x040 repeats the striker's line three times, with pictures 10, 7
// and 13. An unknown ball kind such as 9 loses only its picture; the line still comes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefereeCallsTest,
    ::testing::Values(
        CallCase{"start_and_red_pot", 0x001 | 0x008, 7, 7, 0,
                 {"游戏开始了", "bob继续击球，目标球为红球"}, {0, 11}, false},
        CallCase{"continue_on_black_kind", 0x008, 1, 30, 0, {"bob继续击球，目标球为彩球"}, {4}, false},
        CallCase{"unknown_ball_kind", 0x008, 9, 7, 0, {"bob继续击球，目标球为红球"}, {}, false},
        CallCase{"target_8_announces_nothing", 0x002, 0, 8, 0, {}, {9}, false},
        CallCase{"foul_no_ball_with_value", 0x010 | 0x004, 0, 7, 1, {"bob开始击球，目标球为红球"}, {8}, true},
        CallCase{"fouls_in_their_order", 0x200 | 0x020 | 0x040, 0, 6, 0,
                 {"bob开始击球，目标球为黄球", "bob开始击球，目标球为黄球", "bob开始击球，目标球为黄球"},
                 {10, 7, 13}, false},
        CallCase{"own_concede", 0x400, 0, 7, 0, {"你选择了让杆,bob开始击球"}, {14}, false},
        CallCase{"other_concede", 0x400, 0, 7, 1, {"bob选择了让杆,bob开始击球"}, {15}, false},
        CallCase{"time_foul", 0x100, 0, 2, 0, {"bob开始击球，目标球为粉球"}, {12}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RefereeCalls, NothingIsAnnouncedWhenTheGameIsOverOrForAThirdSeat) {
  TableSnapshot s;
  s.events = 0x002;
  s.target = 7;
  s.phase = PHASE_GAME_OVER;
  RefereeCallInput in;
  // Held by pointer, so the later changes to s reach the second call.
  in.snapshot = &s;
  EXPECT_TRUE(MakeRefereeCalls(in).lines.empty());
  s.phase = PHASE_AIMING;
  // With the phase back at aiming, only the striker outside seats 0 and 1 can keep the lines
  // empty.
  s.striker = 2;
  EXPECT_TRUE(MakeRefereeCalls(in).lines.empty());
}

}  // namespace
