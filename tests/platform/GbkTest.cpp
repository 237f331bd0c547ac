#include <gtest/gtest.h>

#include <cstring>

#include "platform/Gbk.h"

namespace {

// "斯诺克" in GBK.
const std::string kSnookerGbk = "\xCB\xB9\xC5\xB5\xBF\xCB";

TEST(Gbk, ConvertsBothWays) {
  EXPECT_EQ(Utf8ToGbk("斯诺克"), kSnookerGbk);
  EXPECT_EQ(GbkToUtf8(kSnookerGbk), "斯诺克");
  EXPECT_EQ(Utf8ToGbk("abc 123"), "abc 123");
  EXPECT_EQ(GbkToUtf8(""), "");
  // The text ends at its first zero byte, as in a fixed buffer.
  EXPECT_EQ(GbkToUtf8(std::string("ab\0cd", 5)), "ab");
}

TEST(Gbk, BadInputIsReplacedNotDropped) {
  // A lead byte at the end has no second byte.
  EXPECT_EQ(GbkToUtf8("a\xCB"), "a\xEF\xBF\xBD");
  // A character GBK cannot hold (an emoji) becomes '?'.
  EXPECT_EQ(Utf8ToGbk("a\xF0\x9F\x98\x80" "b"), "a?b");
  // Broken UTF-8 in the middle keeps the text around it.
  EXPECT_EQ(Utf8ToGbk("x\xE6y"), "x?y");
}

TEST(Gbk, FixedTextsAreConvertedOnceAndStayValid) {
  const char* first = GbkText("斯诺克");
  EXPECT_EQ(std::string(first), kSnookerGbk);
  EXPECT_EQ(GbkText("斯诺克"), first);
  EXPECT_STREQ(GbkText("操作执行成功"), Utf8ToGbk("操作执行成功").c_str());
}

TEST(Gbk, LeadBytesStartAt0x81) {
  EXPECT_FALSE(GbkIsLeadByte(uint8_t(0x80)));
  EXPECT_TRUE(GbkIsLeadByte(uint8_t(0x81)));
  EXPECT_TRUE(GbkIsLeadByte(uint8_t(0xFF)));
  EXPECT_FALSE(GbkIsLeadByte('A'));
}

TEST(Gbk, CopyCutNeverSplitsACharacter) {
  struct Case {
    const char* name;
    std::string text;
    size_t size;
    std::string expected;
  };
  const Case cases[] = {
      {"fits", "abc", 4, "abc"},
      {"ascii cut to size-1", "abcdef", 4, "abc"},
      {"whole characters", kSnookerGbk, 7, kSnookerGbk},
      {"half character dropped", kSnookerGbk, 6, kSnookerGbk.substr(0, 4)},
      {"mixed", "a" + kSnookerGbk, 5, "a" + kSnookerGbk.substr(0, 2)},
      {"mixed, room for the pair", "a" + kSnookerGbk, 6, "a" + kSnookerGbk.substr(0, 4)},
      {"size 1 gives empty", "abc", 1, ""},
      {"dangling lead byte dropped", "ab\xCB", 10, "ab"},
      {"stops at zero", std::string("ab\0cd", 5), 10, "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char buffer[16];
    std::memset(buffer, 'x', sizeof buffer);
    size_t n = GbkCopyCut(buffer, c.size, c.text);
    EXPECT_EQ(std::string(buffer), c.expected);
    EXPECT_EQ(n, c.expected.size());
    EXPECT_EQ(buffer[c.size], 'x') << "wrote past the buffer";
  }
  EXPECT_EQ(GbkCopyCut(nullptr, 0, "abc"), 0u);
  char name[32];
  std::string longName(40, 'n');
  EXPECT_EQ(GbkCopyCut(name, longName), 31u);
}

TEST(SplitText, FollowsTheRecordRule) {
  struct Case {
    const char* text;
    char separator;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"", '`', {}},
      {"```", '`', {}},
      {"a", '`', {"a"}},
      {"a`b`c", '`', {"a", "b", "c"}},
      {"`a`b", '`', {"a", "b"}},
      {"a``b", '`', {"a", "", "b"}},
      {"a````b", '`', {"a", "", "b"}},
      {"a`b`", '`', {"a", "b"}},
      {"a``", '`', {"a", ""}},
      {"400`CVR`1", '`', {"400", "CVR", "1"}},
      {"a b  c", ' ', {"a", "b", "c"}},
      {"  a  ", ' ', {"a"}},
      {"1 127.0.0.1 4000 x y z w nick 9", ' ', {"1", "127.0.0.1", "4000", "x", "y", "z", "w", "nick", "9"}},
      {"a`b c", ' ', {"a`b", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.text << "' sep '" << c.separator << "'");
    EXPECT_EQ(SplitText(c.text, c.separator), c.fields);
  }
}

TEST(SplitText, SecondByteOfACharacterIsNotASeparator) {
  // 0xB5 0x60 is one GBK character whose second byte equals the backtick.
  std::string name = "\xB5\x60x";
  EXPECT_EQ(SplitText(name + "`7", '`'), (std::vector<std::string>{name, "7"}));
}

TEST(SplitText, ALoneLeadByteNeverSwallowsASeparator) {
  // A name cut after its first byte leaves a lead byte just before the space.
  EXPECT_EQ(SplitText("a\xCB 7 8", ' '), (std::vector<std::string>{"a\xCB", "7", "8"}));
  EXPECT_EQ(SplitText("\xCB\t`x", '`'), (std::vector<std::string>{"\xCB\t", "x"}));
  // A real pair whose second byte is the separator's value still holds together.
  EXPECT_EQ(SplitText("\xCB\x60`x", '`'), (std::vector<std::string>{"\xCB\x60", "x"}));
}

}  // namespace
