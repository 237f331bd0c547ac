/*
 * Holds the game message encoders and decoders to exact bytes: each expected body is built by
 * hand, compared with what the encoder gives, and decoded back into the same values. The decoders
 * of fixed-size bodies are also given too few bytes and must answer false. Texts are handled in
 * GBK and turned into UTF-8 only to compare them with the literals here. The id numbers and the
 * ball names are checked against literal tables.
 */
#include "client/net/GameMessages.h"

#include <gtest/gtest.h>

#include "client/net/GameMessageId.h"
#include "client/net/TargetBall.h"
#include "platform/Gbk.h"
#include "tests/messages/LeBytes.h"

namespace {

TEST(GameMessageId, NumbersAreTheWireIds) {
  EXPECT_EQ(MSG_CHAT, 1);
  EXPECT_EQ(MSG_MATCH_START, 17);
  EXPECT_EQ(MSG_SHOT_REPORT, 23);
  EXPECT_EQ(MSG_TABLE_SNAPSHOT, 24);
  EXPECT_EQ(MSG_GIVE_UP, 31);
  EXPECT_TRUE(IsGameMessageId(95));
  EXPECT_FALSE(IsGameMessageId(96));
  EXPECT_FALSE(IsGameMessageId(0));
}

TEST(GameMessages, ReadyAgainCarriesTheSeat) {
  EXPECT_EQ(EncodeReadyAgain(1), std::vector<uint8_t>{1});
  // Starts at 9 so that a decoded 0 can be told from a seat that was never written.
  uint8_t seat = 9;
  EXPECT_TRUE(DecodeReadyAgain(EncodeReadyAgain(0).data(), 1, seat));
  EXPECT_EQ(seat, 0);
  EXPECT_FALSE(DecodeReadyAgain(nullptr, 0, seat));
}

TEST(GameMessages, TablePointsOfMessages19To21) {
  const LeBytes bytes = LeBytes().i32(744).i32(-1);
  EXPECT_EQ(EncodeTablePoint({744, -1}), bytes.bytes);
  struct Case {
    size_t size;
    bool accepted;
  };
  // A body of exactly 8 bytes is a point; 7 is too short; more is fine.
  LeBytes longer = bytes;
  // The ninth byte lets one buffer serve every case: c.size alone decides how much the decoder may
  // read, so size 7 is refused for its length and not for its data.
  longer.u8(0xEE);
  for (const Case c : {Case{8, true}, Case{7, false}, Case{0, false}, Case{9, true}}) {
    SCOPED_TRACE(testing::Message() << c.size << " bytes");
    TablePoint p{5, 5};
    EXPECT_EQ(DecodeTablePoint(longer.data(), c.size, p), c.accepted);
    // A refused body must leave the caller's point at {5, 5}.
    EXPECT_EQ(p, c.accepted ? (TablePoint{744, -1}) : (TablePoint{5, 5}));
  }
}

TEST(GameMessages, ShotIsSixLittleEndianInts) {
  const LeBytes bytes = LeBytes().i32(300).i32(-150).i32(-24).i32(24).i32(100).i32(72);
  const ShotParams shot{300, -150, -24, 24, 100, 72};
  EXPECT_EQ(EncodeShot(shot), bytes.bytes);
  ShotParams back;
  ASSERT_TRUE(DecodeShot(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back, shot);
  // Six ints take 24 bytes, so 23 is one short.
  EXPECT_FALSE(DecodeShot(bytes.data(), 23, back));
}

TEST(GameMessages, ShotReportIsTwentyTwoPlacementsAndTheOutcome) {
  ShotReport report;
  LeBytes bytes;
  for (int i = 0; i < 22; ++i) {
    // The coordinates differ from ball to ball, so a shifted or swapped record shows up; only
    // entry 3 has 0 in its third field.
    report.placements[i] = {i * 10, 384 - i, i != 3};
    bytes.i32(i * 10).i32(384 - i).i32(i != 3);
  }
  report.outcome.firstHit = 7;
  report.outcome.potted[0] = 7;
  // A zero inside the counted part is an entry like the others; pottedCount tells where the list
  // ends.
  report.outcome.potted[1] = 0;
  report.outcome.pottedCount = 2;
  report.outcome.cushionTouched = 1;
  report.outcome.lowestHit = 7;
  // The outcome takes 28 bytes: first hit, 24 for the potted list (7, 0 and 22 zeros), count,
  // cushion flag and lowest hit. With 22 placements of 12 bytes that makes 264 + 28 = 292, so the
  // 291 below is one short.
  bytes.u8(7).u8(7).u8(0).zeros(22).u8(2).u8(1).u8(7);
  ASSERT_EQ(bytes.size(), SHOT_REPORT_SIZE);
  EXPECT_EQ(EncodeShotReport(report), bytes.bytes);
  ShotReport back;
  ASSERT_TRUE(DecodeShotReport(bytes.data(), bytes.size(), back));
  EXPECT_EQ(back, report);
  EXPECT_FALSE(DecodeShotReport(bytes.data(), 291, back));
}

TEST(GameMessages, TimeoutNoticeAndItsWarningText) {
  const uint8_t body[] = {2, 3};
  TimeoutNotice n;
  ASSERT_TRUE(DecodeTimeoutNotice(body, 2, n));
  EXPECT_EQ(n, (TimeoutNotice{2, 3}));
  EXPECT_EQ(EncodeTimeoutNotice(n), std::vector<uint8_t>(body, body + 2));
  EXPECT_EQ(GbkToUtf8(TimeoutWarningText(n)), "你已经超时2次了，本局游戏最多只允许超时3次!");
  EXPECT_FALSE(DecodeTimeoutNotice(body, 1, n));
  // The two counts are signed bytes.
  const uint8_t negative[] = {0xFF, 0x80};
  ASSERT_TRUE(DecodeTimeoutNotice(negative, 2, n));
  EXPECT_EQ(GbkToUtf8(TimeoutWarningText(n)), "你已经超时-1次了，本局游戏最多只允许超时-128次!");
}

TEST(GameMessages, TextBodies) {
  const std::string gbk = Utf8ToGbk("服务器错误");
  const std::vector<uint8_t> body = EncodeText(gbk);
  // Five characters are ten GBK bytes; the terminator makes the body eleven.
  ASSERT_EQ(body.size(), gbk.size() + 1);
  EXPECT_EQ(body.back(), 0);
  EXPECT_EQ(DecodeZeroTerminatedText(body.data(), body.size()), gbk);
  // A server text without its terminator stops at the end of the body.
  EXPECT_EQ(DecodeZeroTerminatedText(body.data(), 4), gbk.substr(0, 4));
  // No zero follows the letters, so the decoder has to stop at the given length.
  const uint8_t system[] = {'a', 'b', 'c'};
  EXPECT_EQ(DecodeSystemText(system, 3), "abc");
  EXPECT_EQ(DecodeSystemText(system, 0), "");
}

TEST(TargetBall, NamesOfTheCodes) {
  struct Case {
    uint8_t code;
    const char* name;
  };
  // Besides the eight named codes, the table tries 0, 8 and 29 right next to them and 255 at the
  // end of the range; those must give an empty name.
  const Case cases[] = {{1, "黑球"}, {2, "粉球"}, {3, "蓝球"}, {4, "棕球"}, {5, "绿球"}, {6, "黄球"},
                        {7, "红球"}, {30, "彩球"}, {0, ""},     {8, ""},     {29, ""},    {255, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code));
    EXPECT_EQ(GbkToUtf8(TargetBallName(c.code)), c.name);
  }
}

}  // namespace
