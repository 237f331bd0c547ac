/*
 * Checks the table snapshot codec against bodies that SnapshotBytes lays out by hand, so the
 * layout is stated here independently of the encoder. Complete bodies are decoded, compared field
 * by field through ExpectTail, and encoded back to the same bytes. Damaged bodies must be refused
 * without touching the output, while extra bytes at the end are accepted. The record size field is
 * tested on its own, because the decoder keeps it as sent and does not use it to judge the body.
 */
#include "client/net/TableSnapshot.h"

#include <gtest/gtest.h>

#include "client/net/RefereeEvent.h"
#include "client/net/TargetBall.h"
#include "tests/messages/LeBytes.h"

namespace {

// A snapshot body laid out from the message table, field by field: n balls,
// then the fixed tail from S, then the phase's own tail.
LeBytes SnapshotBytes(uint8_t phase, int32_t n, int32_t recordSize = 0) {
  // The header is 9 bytes: record size (4), phase (1), ball count (4). Ball i then gets 100 + i,
  // 190 - i and i % 2, so ball 21 reads 121, 169, 1.
  LeBytes b;
  b.i32(recordSize).u8(phase).i32(n);
  for (int32_t i = 0; i < n; ++i) b.i32(100 + i).i32(190 - i).i32(i % 2);
  b.u8(1)            // S     striker
      .i32(0x409)    // S+1   events
      .u8(0)         // S+5   event seat
      .u8(7)         // S+6   ball kind
      .raw({0xAA, 0xBB})  // S+7 unused
      .i32(4)        // S+9   event value
      .u8(30)        // S+13  target
      .i32(12)       // S+14  score seat 0
      .i32(-3)       // S+18  score seat 1
      .i32(9)        // S+22  shot count
      .i32(2)        // S+26  pot streak
      .u8(1)         // S+30  concede allowed
      .i32(120);     // S+31  points remaining
  // Only these two phases add a tail of their own: six ints (24 bytes) for the shot, or four bytes
  // and four ints (20 bytes) for the result.
  if (phase == PHASE_BALLS_MOVING) b.i32(400).i32(-200).i32(3).i32(-4).i32(85).i32(12);
  if (phase == PHASE_GAME_OVER) b.u8(1).u8(0).u8(2).u8(0).i32(11).i32(22).i32(-33).i32(44);
  return b;
}

// Expects the values SnapshotBytes writes from S on. They depend on neither the phase nor the ball
// count, so any test can call this; a change there must be made here too.
void ExpectTail(const TableSnapshot& s) {
  EXPECT_EQ(s.striker, 1);
  // 0x409 is 0x400 + 0x008 + 0x001, one bit for each of the three events.
  EXPECT_EQ(s.events, EVENT_CONCEDE | EVENT_STRIKER_CONTINUES | EVENT_GAME_STARTED);
  EXPECT_EQ(s.eventSeat, 0);
  EXPECT_EQ(s.ballKind, 7);
  EXPECT_EQ(s.unused[0], 0xAA);
  EXPECT_EQ(s.unused[1], 0xBB);
  EXPECT_EQ(s.eventValue, 4);
  EXPECT_EQ(s.target, TARGET_ANY_COLOUR);
  EXPECT_EQ(s.scores[0], 12);
  EXPECT_EQ(s.scores[1], -3);
  EXPECT_EQ(s.shotCount, 9);
  EXPECT_EQ(s.potStreak, 2);
  EXPECT_EQ(s.concedeAllowed, 1);
  EXPECT_EQ(s.pointsRemaining, 120);
}

TEST(TableSnapshot, EveryPhaseDecodesEveryFieldAndEncodesBackToTheSameBytes) {
  for (uint8_t phase : {PHASE_BALL_IN_HAND, PHASE_AIMING, PHASE_BALLS_MOVING, PHASE_GAME_OVER}) {
    SCOPED_TRACE(testing::Message() << "phase " << int(phase));
    // The record size 77 is not the real size of any of these bodies: it must be kept as sent and
    // written back unchanged.
    const LeBytes body = SnapshotBytes(phase, 22, 77);
    ASSERT_EQ(body.size(), SnapshotBodySize(phase, 22));
    TableSnapshot s;
    ASSERT_TRUE(DecodeTableSnapshot(body.data(), body.size(), s));
    EXPECT_EQ(s.recordSize, 77);
    EXPECT_EQ(s.phase, phase);
    ASSERT_EQ(s.ballCount, 22);
    EXPECT_EQ(s.placements[0], (BallPlacement{100, 190, 0}));
    EXPECT_EQ(s.placements[21], (BallPlacement{121, 169, 1}));
    ExpectTail(s);
    if (phase == PHASE_BALLS_MOVING) {
      EXPECT_EQ(s.shotInPlay, (ShotParams{400, -200, 3, -4, 85, 12}));
    } else {
      // Phases without a shot on the wire must leave the default one.
      EXPECT_EQ(s.shotInPlay, ShotParams{});
    }
    if (phase == PHASE_GAME_OVER) {
      EXPECT_EQ(s.result.winner, 1);
      EXPECT_EQ(s.result.other, 0);
      EXPECT_EQ(s.result.endKind, END_GIVE_UP);
      EXPECT_EQ(s.result.values[2], -33);
      EXPECT_EQ(s.result.values[3], 44);
    }
    EXPECT_EQ(EncodeTableSnapshot(s), body.bytes);
  }
}

TEST(TableSnapshot, FieldOffsetsFollowTheBallCount) {
  // S = 9 + 12n: with 22 balls the striker sits at 273 and the target at 286.
  const LeBytes body = SnapshotBytes(PHASE_AIMING, 22);
  // 9 + 12 * 22 = 273 is S, and the target lies 13 bytes further on.
  EXPECT_EQ(body.bytes[273], 1);
  EXPECT_EQ(body.bytes[286], 30);
  EXPECT_EQ(body.size(), 273u + 35u);
  EXPECT_EQ(SnapshotBodySize(PHASE_BALLS_MOVING, 22), 273u + 35u + 24u);
  EXPECT_EQ(SnapshotBodySize(PHASE_GAME_OVER, 22), 273u + 35u + 20u);
  // A reset has only the record size and the phase, so the ball count passed in does not matter.
  EXPECT_EQ(SnapshotBodySize(PHASE_RESET, 22), 5u);
}

TEST(TableSnapshot, FewerBallsThanTwentyTwoAreTakenAsSent) {
  const LeBytes body = SnapshotBytes(PHASE_AIMING, 3);
  TableSnapshot s;
  ASSERT_TRUE(DecodeTableSnapshot(body.data(), body.size(), s));
  EXPECT_EQ(s.ballCount, 3);
  EXPECT_EQ(s.placements[2], (BallPlacement{102, 188, 0}));
  // Slots from ballCount on keep their default value.
  EXPECT_EQ(s.placements[3], BallPlacement{});
  ExpectTail(s);
}

TEST(TableSnapshot, AFiveBytePhaseTwoBodyIsAReset) {
  const uint8_t body[] = {0x05, 0x00, 0x00, 0x00, 0x02};
  TableSnapshot s;
  // A stale score, to show that a successful decode replaces the whole snapshot, even with a body
  // that carries no scores.
  s.scores[0] = 99;
  ASSERT_TRUE(DecodeTableSnapshot(body, sizeof body, s));
  EXPECT_EQ(s.phase, PHASE_RESET);
  EXPECT_EQ(s.recordSize, 5);
  EXPECT_EQ(s.ballCount, 0);
  EXPECT_EQ(s.scores[0], 0);
  EXPECT_EQ(EncodeTableSnapshot(s), std::vector<uint8_t>(body, body + sizeof body));
}

TEST(TableSnapshot, MalformedBodiesAreRefusedWholeAndLeaveTheOutputAlone) {
  struct Case {
    const char* name;
    std::vector<uint8_t> body;
  };
  // Takes its argument by value and returns the bytes without the last drop of them.
  auto cut = [](LeBytes b, size_t drop) {
    b.bytes.erase(b.bytes.end() - std::ptrdiff_t(drop), b.bytes.end());
    return b.bytes;
  };
  LeBytes bigCount;
  // Has more bytes than 23 balls and the tail need, so it can be refused only for the count, never
  // for its length.
  bigCount.i32(0).u8(PHASE_AIMING).i32(23).zeros(9 + 12 * 23 + 35);
  LeBytes negativeCount;
  negativeCount.i32(0).u8(PHASE_AIMING).i32(-1).zeros(400);
  LeBytes hugeCount;
  // In 32-bit arithmetic 12 * 0x7FFFFFFF wraps to -12, and 9 - 12 + 35 = 32 would seem to fit this
  // body. The count has to be refused before a size is worked out from it.
  hugeCount.i32(0).u8(PHASE_AIMING).i32(0x7FFFFFFF).zeros(400);
  const Case cases[] = {
      {"empty", {}},
      {"4 bytes", {5, 0, 0, 0}},
      {"phase 4 without a count", {0, 0, 0, 0, 4, 22}},
      {"23 balls", bigCount.bytes},
      {"negative count", negativeCount.bytes},
      {"count near 2^31", hugeCount.bytes},
      {"phase 4 one byte short", cut(SnapshotBytes(PHASE_AIMING, 22), 1)},
      {"phase 3 one byte short", cut(SnapshotBytes(PHASE_BALL_IN_HAND, 22), 1)},
      {"phase 5 without the whole shot", cut(SnapshotBytes(PHASE_BALLS_MOVING, 22), 1)},
      {"phase 6 without the whole result", cut(SnapshotBytes(PHASE_GAME_OVER, 22), 1)},
      {"phase 5 with only the common fields", cut(SnapshotBytes(PHASE_BALLS_MOVING, 22), 24)},
  };
  // The output is given non-default values first, so a decoder that fills in some fields and then
  // fails is caught. The last case, cut by 24 bytes, would be long enough for phase 4 and fails
  // only because phase 5 needs its shot.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TableSnapshot s;
    s.phase = PHASE_AIMING;
    s.scores[1] = 42;
    const TableSnapshot before = s;
    EXPECT_FALSE(DecodeTableSnapshot(c.body.data(), c.body.size(), s));
    EXPECT_EQ(s, before);
  }
}

TEST(TableSnapshot, TrailingBytesAreIgnored) {
  LeBytes body = SnapshotBytes(PHASE_AIMING, 22);
  body.zeros(17);
  TableSnapshot s;
  ASSERT_TRUE(DecodeTableSnapshot(body.data(), body.size(), s));
  ExpectTail(s);
}

TEST(TableSnapshot, RecordSizeNeverReachesPastTheBody) {
  struct Case {
    int32_t field;
    size_t bodySize;
    size_t expected;
  };
  // The result is the field held between 0 and the body size: 4096 becomes 308, -5 becomes 0, and
  // 100 stays.
  const Case cases[] = {{308, 308, 308}, {100, 308, 100}, {4096, 308, 308}, {-5, 308, 0}, {0, 308, 0}, {5, 5, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "field " << c.field << " body " << c.bodySize);
    LeBytes b;
    // The field itself takes the first 4 bytes, so bodySize must be at least 4 here or the
    // subtraction wraps.
    b.i32(c.field).zeros(c.bodySize - 4);
    EXPECT_EQ(SnapshotRecordSize(b.data(), b.size()), c.expected);
  }
  // Three bytes cannot hold the field, so the size is 0.
  const uint8_t three[] = {9, 0, 0};
  EXPECT_EQ(SnapshotRecordSize(three, sizeof three), 0u);
}

}  // namespace
