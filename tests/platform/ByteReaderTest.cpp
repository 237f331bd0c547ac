/*
 * Checks that fields are read and written in the right byte order, that a failed read is sticky,
 * and that written values read back unchanged.
 */
#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"

#include <gtest/gtest.h>

TEST(ByteReader, ReadsLittleAndBigEndianFields) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x00, 0x00, 0x80, 0x3F};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U16(), 0x0201);
  EXPECT_EQ(r.U32Be(), 0x03040506u);
  // Bytes 00 00 80 3F are 0x3F800000 in little-endian order, which is 1.0.
  EXPECT_EQ(r.F32(), 1.0f);
  EXPECT_TRUE(r.Ok());
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, ReadingPastTheEndIsStickyAndYieldsZeros) {
  const uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
  ByteReader r(bytes, sizeof bytes);
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.U8(), 0);  // even though a byte is there, the reader stays failed
  // Nonzero at first, to show that a failed read clears the buffer rather than leaving it.
  uint8_t out[2] = {7, 7};
  r.Bytes(out, 2);
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteWriter, WritesWhatTheReaderReadsBack) {
  std::vector<uint8_t> buf;
  ByteWriter w(buf);
  w.I16(-2);
  w.U32Be(0x0000000F);
  w.F64(0.5);
  w.Zeros(3);
  ASSERT_EQ(buf.size(), 2u + 4 + 8 + 3);
  EXPECT_EQ(buf[2], 0x00);
  EXPECT_EQ(buf[5], 0x0F);
  ByteReader r(buf.data(), buf.size());
  EXPECT_EQ(r.I16(), -2);
  EXPECT_EQ(r.U32Be(), 15u);
  EXPECT_EQ(r.F64(), 0.5);
  r.Skip(3);
  EXPECT_TRUE(r.Ok());
}
