/*
 * Checks the names around a recording: the file name built from time and tick, the player names
 * and date stored in the header, and the label shown in the list. Text passes between UTF-8
 * literals and the GBK used by the replay code, so the tests convert at both ends. One test joins
 * the pieces in the order a recording needs them: folder, file name, header, record, and reading
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "client/replay/ReplayFileName.h"
#include "client/replay/ReplayHeader.h"
#include "client/replay/ReplayLabel.h"
#include "client/replay/ReplayReader.h"
#include "client/replay/ReplayWriter.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/WritableFolder.h"
#include "tests/platform/ScopedEnv.h"

#include <unistd.h>

#include <filesystem>

namespace {

TEST(ReplayName, PathComesFromTheLocalTimeAndTheTick) {
  LocalDateTime t{};
  t.year = 2026;
  t.month = 3;
  t.day = 7;
  t.hour = 9;
  t.minute = 0;
  t.second = 41;
  // Of the tick only the remainder by 1000 is used: 123456 gives 456. Month, day and time are
  // written without leading zeros.
  EXPECT_EQ(GbkToUtf8(ReplayFileName("/opt/cuevora\\VideoReccord", t, 123456)),
            "/opt/cuevora\\VideoReccord\\2026年3月7日9时0分41秒456.cvr");
  // Without a local time the date parts are 0 and the time parts -1. Tick 1000 leaves a remainder
  // of 0, written as one digit.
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
  // Reusing the filled header shows that the old date is replaced. The time parts that read -1 in
  // a file name are 255 here, the same value held in one unsigned byte.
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
  // This character takes two bytes in GBK, so sixteen of them are 32 bytes and a cut at 31 would
  // split the last. Fifteen are kept, 30 bytes. With one ASCII byte in front, 1 + 30 fills the 31
  // exactly.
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
    // Filling the field first makes a missing terminator visible; fresh zeros would hide it.
    std::memset(field, 'z', sizeof field);
    SetReplayName(field, c.in);
    EXPECT_EQ(std::string(field), c.stored);
    // This holds for the short names too, so the end of the field is written even when the text
    // stops long before it.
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
  // The first name starts at offset 12, after three int32 fields. The bytes are patched in because
  // SetReplayName leaves room for a terminator and cannot produce this block.
  std::memcpy(block.data() + 12, full.data(), 32);
  const ReplayHeader h = ParseReplayHeader(block.data(), block.size());
  // Room for a terminator leaves 31 bytes, and the cut moves back to 30 so as not to split the
  // sixteenth character.
  EXPECT_EQ(std::string(h.firstName), full.substr(0, 30));
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A recording made the way the recorder makes it: the folder, the name built
// from the time, the header, a record; then read back through the same name.
// Once into a writable program directory with a Chinese name, once with a
// read-only one, when it goes to the user's data folder.
TEST(ReplayName, ARecordingIsWrittenAndReadBackThroughItsOwnName) {
  const fs::path root = fs::path(testing::TempDir()) / ("replay_names_" + std::to_string(::getpid()));
  fs::remove_all(root);
  const fs::path program = root / "斯诺克";
  fs::create_directories(program);
  // Keeps the read-only case inside the test's own tree instead of the real user's data folder.
  ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
  LocalDateTime t{};
  t.year = 2026;
  t.month = 12;
  t.day = 15;
  t.hour = 8;
  t.minute = 5;
  t.second = 9;

  struct Case {
    const char* name;
    bool readOnly;
    fs::path expectedFolder;
  };
  const Case cases[] = {
      {"writable program directory", false, program / "VideoReccord"},
      {"read-only program directory", true, root / "data" / "cuevora" / "VideoReccord"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The directory can still be entered and listed, but nothing new can be created in it. The
    // permissions stay this way until after the loop, so the read-only case has to be the last
    // one.
    if (c.readOnly) fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string folder = ReplayFolder(NativeToGbk(program));
    // The folder has to exist before the file is created in it.
    ASSERT_TRUE(CreateDirectory(folder));
    const std::string name = ReplayFileName(folder, t, 4321);
    ReplayHeader header;
    SetReplayName(header.firstName, Utf8ToGbk("谢"));
    SetReplayDate(header, t);
    ASSERT_TRUE(CreateReplayFile(ResolvePath(name), header));
    const uint8_t payload[3] = {1, 2, 3};
    ASSERT_TRUE(AppendReplayRecord(ResolvePath(name), 3, 1, payload, sizeof payload));

    EXPECT_TRUE(fs::is_regular_file(c.expectedFolder / "2026年12月15日8时5分9秒321.cvr"));
    const ReplayFile back = ReadReplayFile(ResolvePath(name));
    ASSERT_TRUE(back.Ok()) << GbkToUtf8(back.ErrorText());
    EXPECT_EQ(std::string(back.header.firstName), Utf8ToGbk("谢"));
    ASSERT_EQ(back.records.size(), 1u);
  }
  // Write permission must come back before the removal, because deleting entries needs it on the
  // directory that holds them.
  fs::permissions(program, fs::perms::owner_all);
  fs::remove_all(root);
}

TEST(ReplayName, TheListTellsDatePlayersAndShots) {
  auto file = [](const char* first, const char* second, int month, int hour, int shots) {
    ReplayFile f;
    SetReplayName(f.header.firstName, Utf8ToGbk(first));
    SetReplayName(f.header.secondName, Utf8ToGbk(second));
    f.header.year = 2026;
    f.header.month = uint8_t(month);
    f.header.day = 17;
    f.header.hour = uint8_t(hour);
    f.header.minute = 5;
    // The first record has shotStart 0 and is not counted as a shot. The others have the same type
    // and shotStart 1, so the count in the label follows shotStart and not the type.
    f.records.push_back({3, 0, {}});
    for (int i = 0; i < shots; ++i) f.records.push_back({3, 1, {}});
    return f;
  };
  const std::string name = Utf8ToGbk("2026年12月17日13时55分1秒706.cvr");
  // An empty second name is shown as practice, and hour 255 leaves the time out. With month 0
  // there is no usable date, so the file name without its extension takes its place, as it does
  // for a file that could not be read.
  const struct {
    ReplayFile file;
    const char* shown;
  } cases[] = {
      {file("小明", "王大锤", 12, 13, 23), "12月17日 13:05  小明 对 王大锤  23杆"},
      {file("小明", "", 12, 9, 4), "12月17日 09:05  小明 练习  4杆"},
      {file("", "", 12, 255, 0), "12月17日  练习  0杆"},
      {file("a", "b", 0, 255, 1), "2026年12月17日13时55分1秒706  a 对 b  1杆"},
      {ReplayFile{ReplayError::Damaged, {}, {}}, "2026年12月17日13时55分1秒706  (无法读取)"},
  };
  for (const auto& c : cases) EXPECT_EQ(GbkToUtf8(ReplayLabel(c.file, name)), c.shown);
}

}  // namespace
