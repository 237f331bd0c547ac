#include "interfaces/Guid.h"

#include <gtest/gtest.h>

TEST(Guid, ParsesTheTextFormIntoTheStandardLayout) {
  constexpr GUID g = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B36B0B}");
  EXPECT_EQ(g.data1, 0x92D87E91u);
  EXPECT_EQ(g.data2, 0x5A5Bu);
  EXPECT_EQ(g.data3, 0x4A45u);
  const uint8_t tail[8] = {0x8C, 0xFD, 0x38, 0x2F, 0xE6, 0xB3, 0x6B, 0x0B};
  EXPECT_EQ(0, memcmp(g.data4, tail, 8));
  EXPECT_EQ(sizeof(GUID), 16u);
}

TEST(Guid, EqualityComparesEveryByte) {
  constexpr GUID a = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B36B0B}");
  constexpr GUID b = MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B3AB0B}");
  EXPECT_TRUE(a == a);
  EXPECT_FALSE(a == b);
}
