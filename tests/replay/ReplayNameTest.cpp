#include <gtest/gtest.h>

#include <cstring>

#include "client/replay/ReplayFileName.h"
#include "client/replay/ReplayHeader.h"
#include "platform/Gbk.h"

namespace {

TEST(ReplayName, PathComesFromTheLocalTimeAndTheTick) {
  LocalDateTime t{};
  t.year = 2026;
  t.month = 3;
  t.day = 7;
  t.hour = 9;
  t.minute = 0;
  t.second = 41;
  const std::string folder = ReplayFolder("/opt/cuevora");
  EXPECT_EQ(folder, "/opt/cuevora\\VideoReccord");
  EXPECT_EQ(GbkToUtf8(ReplayFileName(folder, t, 123456)), "/opt/cuevora\\VideoReccord\\2026年3月7日9时0分41秒456.cvr");
  EXPECT_EQ(GbkToUtf8(ReplayFileName("d", std::nullopt, 1000)), "d\\0年0月0日-1时-1分-1秒0.cvr");
}

TEST(ReplayName, HeaderDateWithAndWithoutALocalTime) {
  ReplayHeader h;
  LocalDateTime t{};
  t.year = 2026;
  t.month = 12;
  t.day = 31;
  t.hour = 23;
  t.minute = 59;
  t.second = 58;
  SetReplayDate(h, t);
  EXPECT_EQ(h.year, 2026);
  EXPECT_EQ(h.month, 12);
  EXPECT_EQ(h.day, 31);
  EXPECT_EQ(h.hour, 23);
  EXPECT_EQ(h.second, 58);
  SetReplayDate(h, std::nullopt);
  EXPECT_EQ(h.year, 0);
  EXPECT_EQ(h.month, 0);
  EXPECT_EQ(h.day, 0);
  EXPECT_EQ(h.hour, 255);
  EXPECT_EQ(h.minute, 255);
  EXPECT_EQ(h.second, 255);
}

TEST(ReplayName, NamesAreCutTo31BytesWithoutSplittingACharacter) {
  struct Case {
    const char* name;
    std::string in;
    std::string stored;
  };
  const std::string han = Utf8ToGbk("球");
  std::string sixteenHan;
  for (int i = 0; i < 16; ++i) sixteenHan += han;
  const Case cases[] = {
      {"31 ASCII bytes", std::string(31, 'a'), std::string(31, 'a')},
      {"40 ASCII bytes", std::string(40, 'b'), std::string(31, 'b')},
      {"ASCII and characters filling 31 bytes", std::string("c").append(sixteenHan),
       std::string("c").append(sixteenHan, 0, 30)},
      {"sixteen characters", sixteenHan, sixteenHan.substr(0, 30)},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char field[REPLAY_NAME_SIZE];
    std::memset(field, 'z', sizeof field);
    SetReplayName(field, c.in);
    EXPECT_EQ(std::string(field), c.stored);
    EXPECT_EQ(field[31], 0);
  }
}

}  // namespace

namespace {

TEST(ReplayName, AFileNameFieldWithoutTerminatorIsCutOnACharacter) {
  const std::string han = Utf8ToGbk("球");
  std::string full;
  for (int i = 0; i < 16; ++i) full += han;  // 32 bytes, no room for a terminator
  std::vector<uint8_t> block;
  WriteReplayHeader(block, ReplayHeader{});
  std::memcpy(block.data() + 12, full.data(), 32);
  const ReplayHeader h = ParseReplayHeader(block.data(), block.size());
  EXPECT_EQ(std::string(h.firstName), full.substr(0, 30));
}

}  // namespace
