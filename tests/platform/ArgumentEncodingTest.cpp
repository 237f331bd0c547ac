// Reading command-line arguments in the encoding of the process's locale.
#include "platform/ArgumentEncoding.h"

#include <gtest/gtest.h>

#include "platform/Gbk.h"
#include "tests/platform/ScopedEnv.h"

namespace {

// 谢石毛 in GBK: D0 BB CA AF C3 AB, which is also valid UTF-8 ("л", "ʯ", "ë").
const std::string kNamesGbk = "\xD0\xBB\xCA\xAF\xC3\xAB";

TEST(ArgumentEncoding, NamesOfEncodings) {
  struct Case {
    const char* name;
    ArgumentEncoding encoding;
  };
  const Case cases[] = {
      {"UTF-8", ArgumentEncoding::Utf8},   {"utf8", ArgumentEncoding::Utf8},     {"GBK", ArgumentEncoding::Gbk},
      {"gb18030", ArgumentEncoding::Gbk},  {"GB2312", ArgumentEncoding::Gbk},    {"cp936", ArgumentEncoding::Gbk},
      {"ANSI_X3.4-1968", ArgumentEncoding::Unknown}, {"ISO-8859-1", ArgumentEncoding::Unknown},
      {"", ArgumentEncoding::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(ArgumentEncodingFromName(c.name), c.encoding) << c.name;
}

TEST(ArgumentEncoding, TheLocaleDecidesAndTheOverrideWins) {
  struct Case {
    const char* name;
    const char* lcAll;
    const char* forced;
    ArgumentEncoding encoding;
  };
  const Case cases[] = {
      {"UTF-8 locale", "C.UTF-8", nullptr, ArgumentEncoding::Utf8},
      {"C locale", "C", nullptr, ArgumentEncoding::Unknown},
      // Not installed here as a rule: its name still says GBK.
      {"GBK locale by name", "zh_CN.GBK", nullptr, ArgumentEncoding::Gbk},
      {"GB18030 locale by name", "zh_CN.GB18030@stroke", nullptr, ArgumentEncoding::Gbk},
      {"override GBK on a UTF-8 locale", "C.UTF-8", "gbk", ArgumentEncoding::Gbk},
      {"override UTF-8 on a GBK locale", "zh_CN.GBK", "UTF-8", ArgumentEncoding::Utf8},
      {"unknown override ignored", "C.UTF-8", "EBCDIC", ArgumentEncoding::Utf8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv lcAll("LC_ALL", c.lcAll);
    ScopedEnv forced("CUEVORA_ARGV_ENCODING", c.forced);
    EXPECT_EQ(CommandLineEncoding(), c.encoding);
  }
}

TEST(ArgumentEncoding, GbkNamesThatLookLikeUtf8StayGbk) {
  EXPECT_TRUE(IsValidUtf8(kNamesGbk));
  EXPECT_EQ(ArgumentToGbk(kNamesGbk, ArgumentEncoding::Gbk), kNamesGbk);
  EXPECT_EQ(ArgumentToGbk("谢石毛", ArgumentEncoding::Utf8), kNamesGbk);
  // Not UTF-8 at all in a UTF-8 locale: kept as given rather than lost.
  const std::string notUtf8 = "\xB9\xFA";  // 国
  EXPECT_EQ(ArgumentToGbk(notUtf8, ArgumentEncoding::Utf8), notUtf8);
  EXPECT_EQ(ArgumentToGbk("谢", ArgumentEncoding::Unknown), Utf8ToGbk("谢"));
  EXPECT_EQ(ArgumentToGbk(notUtf8, ArgumentEncoding::Unknown), notUtf8);
  EXPECT_EQ(ArgumentToGbk("plain", ArgumentEncoding::Gbk), "plain");
}

}  // namespace
