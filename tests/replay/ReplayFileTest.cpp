/*
 * Builds recordings byte by byte and checks how the reader decodes them, how it reports damage,
 * and whether it agrees with the writer. The in-memory tests start from HeaderBytes, add records
 * with Record and hand the buffer to ReadReplayBytes. The ReplayFiles tests go through real files:
 * the file is created with its header first, records are appended to it, and it is read back.
 * HeaderBytes is also the expected output for the writer, so a change of layout has to be made
 * there too.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "client/replay/ReplayReader.h"
#include "client/replay/ReplayWriter.h"
#include "client/replay/ShotRecord.h"
#include "platform/Gbk.h"
#include "tests/messages/LeBytes.h"

namespace fs = std::filesystem;

namespace {

// The 124-byte header as the file table lays it out.
LeBytes HeaderBytes(int32_t size = 124, int32_t version = 0) {
  LeBytes b;
  b.i32(size).i32(version).i32(1);
  // Each name fills 32 bytes, so the number subtracted is the length of the text. If a name
  // changes without it, every field behind it shifts.
  b.text("Alice").zeros(32 - 5);
  b.text("Bob").zeros(32 - 3);
  b.text("Carol").zeros(32 - 5);
  // Three int32 fields take 12 bytes and three names 96, so the date starts at offset 108. Its 7
  // bytes and the 9 zeros bring the header to 124.
  b.u16(2026).u8(12).u8(15).u8(2).u8(30).u8(59).zeros(9);
  return b;
}

// The length counts the record's own 12-byte header: 17 appends 5 payload bytes of fill. A length
// of 12 or less appends the header alone, which lets a test store a length too small for a real
// record.
LeBytes& Record(LeBytes& b, int32_t length, int32_t type, int32_t shotStart, uint8_t fill) {
  b.i32(length).i32(type).i32(shotStart);
  if (length > 12) b.bytes.insert(b.bytes.end(), size_t(length - 12), fill);
  return b;
}

// Error texts are GBK, while the literals here are UTF-8; both sides must be in one encoding to
// compare.
std::string Utf8Error(const ReplayFile& f) { return GbkToUtf8(f.ErrorText()); }

TEST(ReplayReader, ReadsTheHeaderAndEveryRecord) {
  LeBytes b = HeaderBytes();
  ASSERT_EQ(b.size(), 124u);
  Record(b, 12 + 5, 3, 0, 0x11);
  Record(b, 12 + 289, 5, 1, 0x22);
  Record(b, 12, 9, 0, 0);
  const ReplayFile f = ReadReplayBytes(b.data(), b.size());
  ASSERT_TRUE(f.Ok()) << Utf8Error(f);
  EXPECT_EQ(f.header.nameOrder, 1);
  EXPECT_STREQ(f.header.firstName, "Alice");
  EXPECT_STREQ(f.header.secondName, "Bob");
  EXPECT_STREQ(f.header.recorderName, "Carol");
  EXPECT_EQ(f.header.year, 2026);
  EXPECT_EQ(f.header.month, 12);
  EXPECT_EQ(f.header.day, 15);
  EXPECT_EQ(f.header.hour, 2);
  EXPECT_EQ(f.header.minute, 30);
  EXPECT_EQ(f.header.second, 59);
  ASSERT_EQ(f.records.size(), 3u);
  EXPECT_EQ(f.records[0].type, 3);
  EXPECT_EQ(f.records[0].shotStart, 0);
  EXPECT_EQ(f.records[0].payload, std::vector<uint8_t>(5, 0x11));
  EXPECT_EQ(f.records[1].type, 5);
  EXPECT_EQ(f.records[1].shotStart, 1);
  EXPECT_EQ(f.records[1].payload.size(), 289u);
  EXPECT_EQ(f.records[2].type, 9);  // an unknown type is loaded as it is
  EXPECT_TRUE(f.records[2].payload.empty());
}

// The reader checks for empty input first, then the header, the version, the record lengths, and
// last whether one whole record was found. Header size 0 together with version 1 gives BadHeader,
// which shows that the size is checked before the version.
TEST(ReplayReader, EachDamageGivesItsOwnTextInTheCheckingOrder) {
  struct Case {
    const char* name;
    LeBytes bytes;
    ReplayError error;
    const char* text;
  };
  // The comparison is exact and these texts mix full-width and ASCII punctuation, so tidying them
  // up makes the test fail.
  const char* badHeader = "无法读取文件头，该文件可能不是有效的录像文件或已经被损坏,或者本斯诺克客户端不兼容！";
  const char* damaged = "对不起，该录像文件已经损坏，无法读取!";
  const char* noFrames = "该录像文件不包含录像帧，因此无法播放！";
  LeBytes shortHeader = HeaderBytes();
  shortHeader.bytes.pop_back();
  LeBytes over = HeaderBytes();
  // A good record of 15 bytes comes first, so this case also shows that a bad length discards the
  // records already read.
  Record(over, 12 + 3, 3, 0, 1);
  Record(over, 4097, 3, 0, 1);
  // 11 is one less than the record header, the smallest length a record can have.
  LeBytes under = HeaderBytes();
  Record(under, 11, 3, 0, 1);
  LeBytes negative = HeaderBytes();
  negative.i32(-1).i32(3).i32(0);
  LeBytes cutInFirst = HeaderBytes();
  // The record declares 40 bytes and 39 are there. A record cut short is dropped, not called
  // damage, and here nothing else is left to play.
  Record(cutInFirst, 40, 3, 0, 1);
  cutInFirst.bytes.pop_back();
  LeBytes halfRecordHeader = HeaderBytes();
  // Only 8 of the record header's 12 bytes are present, so there is no whole header to judge, and
  // this too counts as a cut.
  halfRecordHeader.i32(20).i32(3);
  // Version 1 with a bad record after it: the version is checked first.
  LeBytes version1 = HeaderBytes(124, 1);
  Record(version1, 5000, 3, 0, 1);
  const Case cases[] = {
      {"empty file", LeBytes(), ReplayError::Empty, "该文件的内容为空!"},
      {"short header", shortHeader, ReplayError::BadHeader, badHeader},
      {"header size 123", HeaderBytes(123), ReplayError::BadHeader, badHeader},
      {"header size 0", HeaderBytes(0, 1), ReplayError::BadHeader, badHeader},
      {"version 1", version1, ReplayError::WrongVersion,
       "该文件的录制程序版本为1 .0,而当前客户端程序版本为0 .0,它只能使用1 .0版本的斯诺克客户端播放!"},
      {"record length 4097 after a good one", over, ReplayError::Damaged, damaged},
      {"record length 11", under, ReplayError::Damaged, damaged},
      {"record length -1", negative, ReplayError::Damaged, damaged},
      {"header only", HeaderBytes(), ReplayError::NoFrames, noFrames},
      {"only record cut short", cutInFirst, ReplayError::NoFrames, noFrames},
      {"half a record header", halfRecordHeader, ReplayError::NoFrames, noFrames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplayFile f = ReadReplayBytes(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(f.error, c.error);
    EXPECT_EQ(Utf8Error(f), c.text);
    EXPECT_TRUE(f.records.empty());
  }
}

TEST(ReplayReader, ARecordOfExactly4096BytesIsAccepted) {
  LeBytes b = HeaderBytes();
  // The limit of 4096 includes the record header, which leaves 4096 - 12 = 4084 bytes of payload.
  // With the 4097 case above, the limit is fixed from both sides.
  Record(b, 4096, 3, 0, 0x5A);
  const ReplayFile f = ReadReplayBytes(b.data(), b.size());
  ASSERT_TRUE(f.Ok()) << Utf8Error(f);
  ASSERT_EQ(f.records.size(), 1u);
  EXPECT_EQ(f.records[0].payload.size(), 4084u);
}

TEST(ReplayReader, AFileCutInsideARecordKeepsTheRecordsBeforeIt) {
  LeBytes b = HeaderBytes();
  Record(b, 20, 3, 0, 1);
  Record(b, 30, 5, 1, 2);
  Record(b, 301, 5, 1, 3);
  // The last record has 301 bytes. Cutting 1 leaves it one payload byte short, cutting 289 leaves
  // just its 12-byte header, and cutting 300 leaves a single byte of that header.
  for (size_t cut : {size_t(1), size_t(289), size_t(300)}) {
    SCOPED_TRACE(testing::Message() << "cut " << cut << " bytes off");
    LeBytes copy = b;
    copy.bytes.erase(copy.bytes.end() - std::ptrdiff_t(cut), copy.bytes.end());
    const ReplayFile f = ReadReplayBytes(copy.data(), copy.size());
    ASSERT_TRUE(f.Ok()) << Utf8Error(f);
    ASSERT_EQ(f.records.size(), 2u);
    // The second record's length of 30 less the 12-byte header gives 18 payload bytes, untouched
    // by the cut behind it.
    EXPECT_EQ(f.records[1].payload, std::vector<uint8_t>(18, 2));
  }
}

// Gives each test a directory of its own under the system's temporary folder. Process id and test
// name are both in its name, so tests running at the same time don't share files.
class ReplayFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("cuevora-replay-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplayFiles, AWrittenFileReadsBackRecordForRecordAndIsCompleteAfterEach) {
  ReplayHeader h;
  h.nameOrder = 0;
  SetReplayName(h.firstName, Utf8ToGbk("张三"));
  SetReplayName(h.secondName, "Bob");
  SetReplayName(h.recorderName, "");
  h.year = 2026;
  h.month = 12;
  h.day = 15;
  h.hour = 3;
  h.minute = 4;
  h.second = 5;
  const fs::path path = dir_ / "game.cvr";
  ASSERT_TRUE(CreateReplayFile(path, h));
  EXPECT_EQ(fs::file_size(path), 124u);
  // A file with just a header is well formed, but the reader reports it as having nothing to play.
  EXPECT_EQ(ReadReplayFile(path).error, ReplayError::NoFrames);

  ShotRecord shot;
  shot.seat = 1;
  // Each placement gets different coordinates, so that a swapped or shifted entry shows up in the
  // final comparison.
  for (int i = 0; i < 22; ++i) shot.placements[i] = {10 * i, 5 * i, 1};
  shot.shot = {400, 190, -3, 2, 77, 9};
  const std::vector<uint8_t> shotBytes = EncodeShotRecord(shot);
  ASSERT_EQ(shotBytes.size(), SHOT_RECORD_SIZE);
  const std::vector<uint8_t> snap = {5, 0, 0, 0, 2};

  ASSERT_TRUE(AppendReplayRecord(path, RECORD_SNAPSHOT, 0, snap.data(), snap.size()));
  // The file is read between the two appends because it has to be complete after each one: no
  // closing step follows the last record.
  ReplayFile f = ReadReplayFile(path);
  ASSERT_TRUE(f.Ok());
  EXPECT_EQ(f.records.size(), 1u);
  ASSERT_TRUE(AppendReplayRecord(path, RECORD_SHOT, 1, shotBytes.data(), shotBytes.size()));
  // Both records carry a 12-byte header: 124 + 17 + 301 = 442 bytes.
  EXPECT_EQ(fs::file_size(path), 124u + 12 + 5 + 12 + 289);

  f = ReadReplayFile(path);
  ASSERT_TRUE(f.Ok()) << Utf8Error(f);
  EXPECT_EQ(GbkToUtf8(f.header.firstName), "张三");
  EXPECT_STREQ(f.header.secondName, "Bob");
  EXPECT_STREQ(f.header.recorderName, "");
  EXPECT_EQ(f.header.year, 2026);
  EXPECT_EQ(f.header.second, 5);
  ASSERT_EQ(f.records.size(), 2u);
  EXPECT_EQ(f.records[0].type, RECORD_SNAPSHOT);
  EXPECT_EQ(f.records[0].shotStart, 0);
  EXPECT_EQ(f.records[0].payload, snap);
  EXPECT_EQ(f.records[1].type, RECORD_SHOT);
  EXPECT_EQ(f.records[1].shotStart, 1);
  ShotRecord back;
  ASSERT_TRUE(DecodeShotRecord(f.records[1].payload.data(), f.records[1].payload.size(), back));
  EXPECT_EQ(back, shot);
}

TEST_F(ReplayFiles, HeaderBytesFollowTheLayout) {
  ReplayHeader h;
  h.nameOrder = 1;
  SetReplayName(h.firstName, "Alice");
  SetReplayName(h.secondName, "Bob");
  SetReplayName(h.recorderName, "Carol");
  h.year = 2026;
  h.month = 12;
  h.day = 15;
  h.hour = 2;
  h.minute = 30;
  h.second = 59;
  std::vector<uint8_t> bytes;
  WriteReplayHeader(bytes, h);
  // Comparing with hand-built bytes catches a layout mistake that writer and reader share, which a
  // round trip would let through.
  EXPECT_EQ(bytes, HeaderBytes().bytes);
}

TEST_F(ReplayFiles, AppendingNeedsTheFileAndRefusesRecordsAReaderWouldCallDamage) {
  const fs::path path = dir_ / "x.cvr";
  // 4085 bytes plus the 12-byte header make 4097, one more than the reader accepts.
  const std::vector<uint8_t> payload(4085, 1);
  // Just 10 bytes are passed, so the size is fine and the missing file is the reason for the
  // refusal. Appending must not create the file, since it would then have no header.
  EXPECT_FALSE(AppendReplayRecord(path, RECORD_SNAPSHOT, 0, payload.data(), 10));  // no file yet
  EXPECT_FALSE(fs::exists(path));
  ASSERT_TRUE(CreateReplayFile(path, ReplayHeader{}));
  EXPECT_FALSE(AppendReplayRecord(path, RECORD_SNAPSHOT, 0, payload.data(), payload.size()));
  // A refused record leaves the file at its header size, with no part of the record written.
  EXPECT_EQ(fs::file_size(path), 124u);
  EXPECT_TRUE(AppendReplayRecord(path, RECORD_SNAPSHOT, 0, payload.data(), 4084));
  EXPECT_TRUE(ReadReplayFile(path).Ok());
}

TEST_F(ReplayFiles, AFileThatCannotBeOpenedIsReportedFirst) {
  const ReplayFile missing = ReadReplayFile(dir_ / "missing.cvr");
  EXPECT_EQ(missing.error, ReplayError::CannotOpen);
  EXPECT_EQ(Utf8Error(missing), "无法打开指定的录像文件!");
  // On Linux a directory can be opened for reading with the usual calls and fails at the first
  // read, yet it has to count as a file that cannot be opened.
  EXPECT_EQ(ReadReplayFile(dir_).error, ReplayError::CannotOpen);
  const fs::path empty = dir_ / "empty.cvr";
  std::ofstream(empty).close();
  EXPECT_EQ(ReadReplayFile(empty).error, ReplayError::Empty);
}

TEST(ShotRecord, AShortPayloadIsSkipped) {
  const std::vector<uint8_t> payload(288, 0);
  ShotRecord r;
  r.seat = 3;
  EXPECT_FALSE(DecodeShotRecord(payload.data(), payload.size(), r));
  // The payload is one byte short of 289. The seat set beforehand survives, so the caller's record
  // is not overwritten by a failed decode.
  EXPECT_EQ(r.seat, 3);
  const std::vector<uint8_t> whole(289, 0);
  EXPECT_TRUE(DecodeShotRecord(whole.data(), whole.size(), r));
  EXPECT_EQ(r.seat, 0);
}

}  // namespace
