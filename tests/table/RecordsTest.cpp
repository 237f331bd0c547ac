/*
 * Pins down the byte layout of the table records and the limits put on their values. The record
 * tests write a value with ByteWriter, check chosen bytes, then read it back and compare. The
 * others run tables of inputs through the rounding and shot-limiting functions, at and just past
 * each boundary.
 */
#include <gtest/gtest.h>

#include <vector>

#include "client/table/BallPlacement.h"
#include "client/table/Rounding.h"
#include "client/table/ShotOutcome.h"
#include "client/table/ShotParams.h"
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

TEST(TableRecords, ShotParamsIsSixLittleEndianInt32) {
  ShotParams s{0x01020304, -2, 3, -4, 100, 72};
  std::vector<uint8_t> buf;
  ByteWriter w(buf);
  WriteShotParams(w, s);
  ASSERT_EQ(buf.size(), ShotParams::kSize);
  EXPECT_EQ(buf[0], 0x04);
  EXPECT_EQ(buf[3], 0x01);
  // Byte 4 starts the second field: -2 is stored as FE FF FF FF.
  EXPECT_EQ(buf[4], 0xFE);
  EXPECT_EQ(buf[7], 0xFF);
  EXPECT_EQ(buf[20], 72);
  ByteReader r(buf.data(), buf.size());
  EXPECT_EQ(ReadShotParams(r), s);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(TableRecords, BallPlacementIsTwelveBytes) {
  BallPlacement p{-5, 384, 1};
  std::vector<uint8_t> buf;
  ByteWriter w(buf);
  WriteBallPlacement(w, p);
  ASSERT_EQ(buf.size(), BallPlacement::kSize);
  EXPECT_EQ(buf[0], 0xFB);
  // 384 is 0x180, so its low byte 0x80 comes first and 0x01 follows.
  EXPECT_EQ(buf[4], 0x80);
  EXPECT_EQ(buf[5], 0x01);
  EXPECT_EQ(buf[8], 1);
  ByteReader r(buf.data(), buf.size());
  EXPECT_EQ(ReadBallPlacement(r), p);
  EXPECT_TRUE(r.Ok());
}

TEST(TableRecords, ShotOutcomeLayoutIsFixed) {
  ShotOutcome o;
  o.firstHit = 7;
  o.potted[0] = 9;
  o.potted[23] = 21;
  o.pottedCount = 2;
  o.cushionTouched = 1;
  o.lowestHit = 3;
  std::vector<uint8_t> buf;
  ByteWriter w(buf);
  WriteShotOutcome(w, o);
  ASSERT_EQ(buf.size(), ShotOutcome::kSize);
  EXPECT_EQ(buf[0], 7);
  EXPECT_EQ(buf[1], 9);
  // firstHit takes byte 0, so potted[i] sits at byte 1 + i and the last entry, 23, at byte 24.
  EXPECT_EQ(buf[24], 21);
  EXPECT_EQ(buf[25], 2);
  EXPECT_EQ(buf[26], 1);
  EXPECT_EQ(buf[27], 3);
  ByteReader r(buf.data(), buf.size());
  EXPECT_EQ(ReadShotOutcome(r), o);
  EXPECT_TRUE(r.Ok());
}

TEST(TableRecords, ShortInputsSetTheReadersErrorFlag) {
  const uint8_t bytes[27] = {};
  // 11, 23 and 27 are each one byte short of a record: placement 12, shot 24, outcome 28.
  for (size_t size : {size_t(0), size_t(11), size_t(23), size_t(27)}) {
    SCOPED_TRACE(size);
    ByteReader a(bytes, size), b(bytes, size), c(bytes, size);
    ReadShotParams(a);
    ReadBallPlacement(b);
    ReadShotOutcome(c);
    EXPECT_EQ(a.Ok(), size >= ShotParams::kSize);
    EXPECT_EQ(b.Ok(), size >= BallPlacement::kSize);
    EXPECT_FALSE(c.Ok());
  }
}

TEST(TableRecords, PottedInUseNeverExceedsTheArray) {
  ShotOutcome o;
  o.pottedCount = 200;
  EXPECT_EQ(PottedInUse(o), 24u);
  o.pottedCount = 3;
  EXPECT_EQ(PottedInUse(o), 3u);
}

TEST(Rounding, TheTwoRulesDifferOnlyBelowZero) {
  struct Case {
    double v;
    int up;
    int away;
  };
  // The up column fits adding 0.5 and cutting toward zero: -2.6 gives -2.1, then -2, where a floor
  // would give -3. The away column adds the half with the value's own sign: -2.6 gives -3.1, then
  // -3. Values beyond int stop at its limits.
  const Case cases[] = {
      {2.5, 3, 3},    {2.49, 2, 2},   {0.0, 0, 0},        {-0.4, 0, 0},      {-0.5, 0, -1},
      {-2.5, -2, -3}, {-2.6, -2, -3}, {-0.6, 0, -1},      {1e12, INT32_MAX, INT32_MAX},
      {-1e12, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    EXPECT_EQ(RoundHalfUp(c.v), c.up);
    EXPECT_EQ(RoundHalfAway(c.v), c.away);
  }
}

TEST(SanitizeShot, PanelShotsPassAndOthersArePulledOntoTheBall) {
  struct Case {
    ShotParams in;
    ShotParams out;
  };
  // Offsets pass while the sum of their squares is below 625. Otherwise the side is held to 24
  // either way and the height cut to what a radius of 24 leaves: for 20, -20 the sum is 800, and
  // the root of 576 - 400 is about 13.3, giving -13. Power is held to 5..100 and elevation to
  // 0..72.
  const Case cases[] = {
      {{1, 2, 0, 0, 80, 0}, {1, 2, 0, 0, 80, 0}},
      {{1, 2, 24, 0, 100, 72}, {1, 2, 24, 0, 100, 72}},
      {{1, 2, 5, 24, 5, 0}, {1, 2, 5, 24, 5, 0}},     // 601: where the panel puts an upper rim point
      {{1, 2, 0, 25, 50, 10}, {1, 2, 0, 24, 50, 10}},  // straight above, one too far
      {{1, 2, 0, -30, 50, 10}, {1, 2, 0, -24, 50, 10}},
      {{1, 2, 1000, 7, 50, 10}, {1, 2, 24, 0, 50, 10}},
      {{1, 2, INT32_MIN, INT32_MAX, 0, -5}, {1, 2, -24, 0, 5, 0}},
      {{1, 2, 0, 0, 101, 90}, {1, 2, 0, 0, 100, 72}},
      {{1, 2, 20, -20, 1, 1}, {1, 2, 20, -13, 5, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.sideOffset << "," << c.in.heightOffset << " p" << c.in.power
                                    << " e" << c.in.elevation);
    const ShotParams s = SanitizeShot(c.in);
    EXPECT_EQ(s, c.out);
    // Widened first so that an extreme offset, if one came through, would fail the check instead
    // of overflowing int.
    EXPECT_LT(int64_t(s.sideOffset) * s.sideOffset + int64_t(s.heightOffset) * s.heightOffset, 625);
  }
}
