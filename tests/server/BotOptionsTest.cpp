// cuevora-bot's command line: what it accepts and the clear refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Gbk.h"
#include "tools/bot/BotOptions.h"

namespace {

// Passes argument lists, without a program name, straight to ParseBotArguments and checks the
// fields it fills or the error text it returns. The accepted lines cover given values, defaults
// and the upper limits of port and name length; the refused ones each break a single rule.
TEST(BotOptions, AcceptsAFullCommandLine) {
  BotOptions o;
  std::string error;
  ASSERT_TRUE(ParseBotArguments({"--server", "127.0.0.1:4000", "--name", "小明", "--fast", "--record", "out",
                                 "--skill", "10", "--seed", "42"},
                                o, error))
      << error;
  EXPECT_EQ(o.host, "127.0.0.1");
  EXPECT_EQ(o.port, 4000);
  EXPECT_EQ(o.nameGbk, Utf8ToGbk("小明"));
  // Two characters of two bytes each in GBK; in UTF-8 they would take six, so this shows that the
  // name was converted.
  EXPECT_EQ(o.nameGbk.size(), 4u);
  EXPECT_TRUE(o.fast);
  EXPECT_EQ(o.recordDir, "out");
  EXPECT_EQ(o.skill, 10);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.seed, 42u);

  // Options in another order, a host name instead of an address and the highest port. What is not
  // given keeps its default: not fast, skill 7.
  BotOptions plain;
  ASSERT_TRUE(ParseBotArguments({"--name", "bot", "--server", "table-1.local:65535"}, plain, error)) << error;
  EXPECT_EQ(plain.host, "table-1.local");
  EXPECT_EQ(plain.port, 65535);
  EXPECT_FALSE(plain.fast);
  EXPECT_EQ(plain.skill, 7);
}

TEST(BotOptions, RefusesBadArguments) {
  // These two lie on either side of the limit: 31 bytes is the longest name accepted, 32 the
  // shortest refused for its length.
  const std::string name31(31, 'a');
  const std::string name32(32, 'a');
  // 16 two-byte characters are 32 GBK bytes, one too many.
  std::string wide;
  // In UTF-8 this is 48 bytes, but the limit applies to the GBK form.
  for (int i = 0; i < 16; ++i) wide += "球";
  // Each case needs only a fragment of the error, so the wording around it can change freely.
  // Ports 0 and 65536 sit just outside the range, as skills -1 and 11 do. The name given as raw
  // bytes is valid UTF-8 for a character GBK cannot express, so it fails in conversion and not for
  // its length.
  struct Case {
    std::vector<std::string> args;
    const char* reason;  // a part of the error text
  } cases[] = {
      {{"--name", "a"}, "--server"},
      {{"--server", "127.0.0.1:4000"}, "--name"},
      {{"--server", "127.0.0.1", "--name", "a"}, "HOST:PORT"},
      {{"--server", "127.0.0.1:0", "--name", "a"}, "port"},
      {{"--server", "127.0.0.1:65536", "--name", "a"}, "port"},
      {{"--server", "127.0.0.1:40x", "--name", "a"}, "port"},
      {{"--server", "127.0.0.1:-1", "--name", "a"}, "port"},
      {{"--server", ":4000", "--name", "a"}, "host"},
      {{"--server", "a;rm -rf:4000", "--name", "a"}, "host"},
      {{"--server", "h:1", "--name", ""}, "empty"},
      {{"--server", "h:1", "--name", name32}, "31 bytes"},
      {{"--server", "h:1", "--name", wide}, "31 bytes"},
      {{"--server", "h:1", "--name", "a b"}, "space"},
      {{"--server", "h:1", "--name", "a`b"}, "backtick"},
      {{"--server", "h:1", "--name", "a\tb"}, "control"},
      {{"--server", "h:1", "--name", "\xF0\x9F\x8E\xB1"}, "GBK"},
      {{"--server", "h:1", "--name", "a", "--skill", "11"}, "--skill"},
      {{"--server", "h:1", "--name", "a", "--skill", "-1"}, "--skill"},
      {{"--server", "h:1", "--name", "a", "--skill", "5.5"}, "--skill"},
      {{"--server", "h:1", "--name", "a", "--seed", "x"}, "--seed"},
      {{"--server", "h:1", "--name", "a", "--record", ""}, "folder"},
      {{"--server", "h:1", "--name", "a", "--name", "b"}, "twice"},
      {{"--server", "h:1", "--name", "a", "--skill"}, "needs a value"},
      {{"--server", "h:1", "--name", "a", "--cheat"}, "unknown"},
  };
  for (const Case& c : cases) {
    // Fresh options for every case, so nothing parsed from one line can affect the next.
    BotOptions o;
    std::string error;
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    EXPECT_FALSE(ParseBotArguments(c.args, o, error)) << line;
    EXPECT_NE(error.find(c.reason), std::string::npos) << line << " -> " << error;
  }
  BotOptions o;
  std::string error;
  // The longest name still passes, as does port 1, which shows that the "h:1" used in the cases
  // above is not itself a reason for refusal.
  EXPECT_TRUE(ParseBotArguments({"--server", "h:1", "--name", name31}, o, error)) << error;
}

}  // namespace
