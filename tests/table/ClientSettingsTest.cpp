/*
 * Checks a key=value settings store from text to typed values and back. Text is parsed into
 * entries, the typed getters read them with a fallback and a range, and whatever the setters
 * accept has to survive formatting or a trip through a file unchanged.
 */
#include <gtest/gtest.h>

#include <string>

#include "client/match/ClientSettings.h"

namespace {

TEST(ClientSettings, KeepsGoodLinesAndDropsBadOnes) {
  std::string text =
      "# comment\n"
      "join.name = Alice \r\n"
      "join.port=7310\n"
      "BadKey=1\n"           // upper case key
      "no equals sign\n"
      "aim.guide=ghost\n"
      "=empty key\n"
      "future.key=kept\n";
  ClientSettings s = ClientSettings::Parse(text);
  // The four kept are join.name, join.port, aim.guide and future.key. Spaces around the key and
  // value and the carriage return are trimmed, so the name compares equal to plain "Alice".
  EXPECT_EQ(s.size(), 4u);
  EXPECT_EQ(s.GetString("join.name", ""), "Alice");
  EXPECT_EQ(s.GetInt("join.port", 0, 1, 65535), 7310);
  EXPECT_EQ(s.GetString("future.key", ""), "kept");
  EXPECT_FALSE(s.Get("BadKey"));
  // A round trip through the file text keeps everything, unknown keys too.
  EXPECT_EQ(ClientSettings::Parse(s.Format()), s);
}

TEST(ClientSettings, NumbersOutsideTheirRangeGiveTheFallback) {
  ClientSettings s = ClientSettings::Parse("a=70000\nb=12x\nc=\nd=-5\nf=on\ng=maybe\n");
  EXPECT_EQ(s.GetInt("a", 1, 1, 65535), 1);
  EXPECT_EQ(s.GetInt("b", 2, 0, 100), 2);
  EXPECT_EQ(s.GetInt("c", 3, 0, 100), 3);
  // The fallback 4 differs from the stored -5, so the result proves that a negative number in
  // range is really read.
  EXPECT_EQ(s.GetInt("d", 4, -10, 10), -5);
  EXPECT_TRUE(s.GetBool("f", false));
  EXPECT_FALSE(s.GetBool("g", false));
}

TEST(ClientSettings, RefusesValuesThatWouldNotRoundTripAndCapsEntries) {
  ClientSettings s;
  EXPECT_FALSE(s.Set("k", "two\nlines"));
  EXPECT_FALSE(s.Set("k", " padded"));
  EXPECT_FALSE(s.Set("k", std::string(ClientSettings::kMaxValueBytes + 1, 'x')));
  EXPECT_FALSE(s.Set(std::string(ClientSettings::kMaxKeyBytes + 1, 'k'), "v"));
  EXPECT_TRUE(s.Set("k", "名字 with spaces"));
  // Counting starts at 1 because "k" already holds one entry; the loop fills the store exactly,
  // after which a new key is refused but an existing one can still be replaced.
  for (size_t i = 1; i < ClientSettings::kMaxEntries; ++i) ASSERT_TRUE(s.SetInt("n" + std::to_string(i), 1));
  EXPECT_FALSE(s.Set("one.more", "v"));
  EXPECT_TRUE(s.Set("k", "replacing is fine"));
}

TEST(ClientSettings, SavesAndLoadsThroughAFile) {
  std::string path = testing::TempDir() + "client_settings_test.conf";
  ClientSettings s;
  s.Set("join.host", "192.168.1.20");
  s.SetBool("aim.dim", false);
  ASSERT_TRUE(s.Save(path));
  EXPECT_EQ(ClientSettings::Load(path), s);
  EXPECT_EQ(ClientSettings::Load(path + ".missing").size(), 0u);
}

}  // namespace
