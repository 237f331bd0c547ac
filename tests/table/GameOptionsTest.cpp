/*
 * Checks how game options pass between a struct and a 24-byte little-endian record on disk.
 * Loading falls back to the defaults when the file is absent, short or carries another record
 * size, and decoding repairs line-feed damage and brings values into range. Saving is checked byte
 * by byte and then by loading the file back. The file helpers work on raw bytes, so the tests
 * control precisely what is stored.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/match/GameOptions.h"

namespace {

std::string TempFile(const char* name) { return testing::TempDir() + name; }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and can
  // be read straight afterwards.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GameOptions Defaults() {
  GameOptions o;
  SetDefaultOptions(o);
  return o;
}

// A valid record: recordSize 24, wallpaper 3, track 7, volume 80, flags 1 0 1 0 1.
std::vector<uint8_t> ValidRecord() {
  return {24, 0, 0, 0, 3, 0, 0, 0, 7, 0, 0, 0, 80, 0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0};
}

}  // namespace

TEST(GameOptions, MissingShortOrForeignFilesGiveTheDefaults) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> shortRecord = ValidRecord();
  // Leaves 23 bytes, one less than a record needs, though all the fields before the last padding
  // byte are intact.
  shortRecord.pop_back();
  std::vector<uint8_t> foreign = ValidRecord();
  foreign[0] = 25;
  const Case cases[] = {{"empty", {}}, {"23 bytes", shortRecord}, {"recordSize 25", foreign}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = TempFile("options_case.op");
    WriteBytes(path, c.bytes);
    GameOptions o;
    // A value unlike the default, so the check below fails if loading merely leaves the struct
    // untouched.
    o.wallpaper = 9;
    LoadOptions(o, path);
    EXPECT_EQ(o.wallpaper, 0);
    EXPECT_EQ(o.bkMusicTrack, 0);
    EXPECT_EQ(o.bkMusicVolume, 50);
    // Five flags that add up to 5, the sum expected when each default is 1.
    EXPECT_EQ(o.soundEffectsOn + o.bkMusicOn + o.ballHaloOn + o.refereeMessagesOn + o.showHelpAtStart, 5);
    std::remove(path.c_str());
  }
  GameOptions o;
  o.bkMusicVolume = 3;
  LoadOptions(o, TempFile("no_such_options_file.op"));
  EXPECT_EQ(o, Defaults());
}

TEST(GameOptions, ValidFileIsReadFieldByField) {
  const std::string path = TempFile("options_valid.op");
  WriteBytes(path, ValidRecord());
  GameOptions o;
  LoadOptions(o, path);
  EXPECT_EQ(o.wallpaper, 3);
  EXPECT_EQ(o.bkMusicTrack, 7);
  EXPECT_EQ(o.bkMusicVolume, 80);
  EXPECT_EQ(o.soundEffectsOn, 1);
  EXPECT_EQ(o.bkMusicOn, 0);
  EXPECT_EQ(o.ballHaloOn, 1);
  EXPECT_EQ(o.refereeMessagesOn, 0);
  EXPECT_EQ(o.showHelpAtStart, 1);
  std::remove(path.c_str());
}

TEST(GameOptions, SaveWritesExactlyTheRecord) {
  const std::string path = TempFile("options_saved.op");
  GameOptions o;
  // The file must still begin with 24 (0x18), whatever size the struct holds when it is saved.
  o.recordSize = 99;
  o.bkMusicVolume = 80;
  o.padding[1] = 0xAB;  // carried as held
  ASSERT_TRUE(SaveOptions(o, path));
  const std::vector<uint8_t> bytes = ReadBytes(path);
  ASSERT_EQ(bytes.size(), 24u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{0x18, 0, 0, 0}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 12, bytes.begin() + 16), (std::vector<uint8_t>{0x50, 0, 0, 0}));
  EXPECT_EQ(bytes[16], 1);
  // Four 4-byte integers take bytes 0 to 15 and five flags take 16 to 20, so padding starts at 21
  // and its second byte lands at 22.
  EXPECT_EQ(bytes[22], 0xAB);
  GameOptions back;
  LoadOptions(back, path);
  EXPECT_EQ(back, o);
  std::remove(path.c_str());

  EXPECT_FALSE(SaveOptions(o, TempFile("no/such/folder/GameOption.op")));
}

TEST(GameOptions, LineFeedsWrittenAsCrLfAreUndone) {
  // A wallpaper of 10 (0x0A) and a volume of 10 stored through a text stream.
  std::vector<uint8_t> record = ValidRecord();
  record[4] = 0x0A;
  record[12] = 0x0A;
  std::vector<uint8_t> stored;
  for (uint8_t b : record) {
    // Each of the two 0x0A bytes gains a 0x0D, so the 24-byte record grows to 26 and the fields
    // after the first one shift until decoding removes the extras.
    if (b == 0x0A) stored.push_back(0x0D);
    stored.push_back(b);
  }
  GameOptions o = DecodeOptions(stored.data(), stored.size());
  EXPECT_EQ(o.wallpaper, 10);
  EXPECT_EQ(o.bkMusicVolume, 10);
  EXPECT_EQ(o.bkMusicTrack, 7);

  // Longer files that are not such a record: the first 24 bytes count.
  std::vector<uint8_t> trailing = ValidRecord();
  trailing.push_back(0x55);
  o = DecodeOptions(trailing.data(), trailing.size());
  EXPECT_EQ(o.wallpaper, 3);
}

TEST(GameOptions, OutOfRangeValuesAreBroughtIntoRange) {
  std::vector<uint8_t> record = ValidRecord();
  record[4] = 12;    // wallpaper 12 has no picture
  record[12] = 0xC8;  // volume 200
  GameOptions o = DecodeOptions(record.data(), record.size());
  // The two fields are limited differently: wallpaper 12 drops to 0, not to the nearest valid
  // number, while volume 200 is clamped to 100. For -1 both rules give 0.
  EXPECT_EQ(o.wallpaper, 0);
  EXPECT_EQ(o.bkMusicVolume, 100);
  record[4] = 0xFF;
  record[5] = 0xFF;
  record[6] = 0xFF;
  record[7] = 0xFF;  // -1
  record[12] = 0xFF;
  record[13] = 0xFF;
  record[14] = 0xFF;
  record[15] = 0xFF;
  o = DecodeOptions(record.data(), record.size());
  EXPECT_EQ(o.wallpaper, 0);
  EXPECT_EQ(o.bkMusicVolume, 0);
}
