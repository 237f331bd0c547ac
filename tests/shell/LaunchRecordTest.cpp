// Reading the lobby's command line into the launch record.
#include "client/shell/LaunchRecord.h"
#include "client/shell/CuevoraApp.h"
#include "tests/platform/ScopedEnv.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// ReadLaunchText splits the lobby's text at spaces, fills a LaunchRecord and returns how the
// client is to start. Tables of cases cover the launch kinds, texts too long for their fields, and
// numbers; separate tests check one complete record and the encoding of the player's name. Fields
// are examined only after LAUNCH_CONNECT has been returned, which takes exactly nine tokens. The
// name in each row becomes part of the test's name, so it must be unique in its table and keep to
// letters, digits and underscores.
struct KindCase {
  const char* name;
  std::string text;
  LaunchKind kind;
};

class LaunchKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(LaunchKinds, DecideHowTheClientStarts) {
  LaunchRecord record;
  EXPECT_EQ(ReadLaunchText(GetParam().text, record), GetParam().kind);
}

// Empty text or a start of FFFFF in capitals decides before the token count does: "FFFFFxyz 1 2 3"
// is unconnected although it has four tokens. Three spaces are not empty text, yet they hold no
// token, so they count as bad.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchKinds,
    ::testing::Values(KindCase{"empty", "", LAUNCH_UNCONNECTED},
                      KindCase{"fffff_alone", "FFFFF", LAUNCH_UNCONNECTED},
                      KindCase{"fffff_with_more", "FFFFFxyz 1 2 3", LAUNCH_UNCONNECTED},
                      KindCase{"fffff_lower_case_is_tokens", "fffff", LAUNCH_BAD_TOKENS},
                      KindCase{"eight_tokens", "a 127.0.0.1 4000 b c d e me", LAUNCH_BAD_TOKENS},
                      KindCase{"ten_tokens", "a 127.0.0.1 4000 b c d e me 1 extra", LAUNCH_BAD_TOKENS},
                      KindCase{"spaces_only", "   ", LAUNCH_BAD_TOKENS},
                      KindCase{"nine_tokens", "a 127.0.0.1 4000 b c d e me 1", LAUNCH_CONNECT},
                      KindCase{"double_spaces_are_one", "  a  127.0.0.1 4000   b c d e me 1  ", LAUNCH_CONNECT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LaunchRecord, FillsEveryFieldAndTheConstants) {
  LaunchRecord r;
  // Every token is different, so a value stored in the wrong field would show. The fourth and the
  // ninth token are each stored twice.
  ASSERT_EQ(ReadLaunchText("zero 10.0.0.7 4321 three four five six me 77", r), LAUNCH_CONNECT);
  EXPECT_STREQ(r.launchText0, "zero");
  EXPECT_STREQ(r.serverAddress, "10.0.0.7");
  EXPECT_EQ(r.serverPort, 4321);
  EXPECT_STREQ(r.launchText3, "three");
  EXPECT_STREQ(r.launchText3Copy, "three");
  EXPECT_STREQ(r.launchText4, "four");
  EXPECT_STREQ(r.launchText5, "five");
  EXPECT_STREQ(r.launchText6, "six");
  EXPECT_STREQ(r.ownName, "me");
  EXPECT_EQ(r.launchNumber, 77);
  EXPECT_EQ(r.launchNumberCopy, 77);
  // These two values come from no token; the reader sets them itself.
  EXPECT_EQ(r.launchConstant, 55);
  EXPECT_EQ(r.seatCount, 2);
}

// One row of the cutting table: the token at this index, counted from 0, is replaced by text, and
// stored is what must be left of it.
struct CutCase {
  const char* name;
  int token;           // which token carries the long text
  std::string text;
  std::string stored;  // what the field keeps
};

class LaunchCuts : public ::testing::TestWithParam<CutCase> {};

// Finds the text field that a token index fills. Tokens 2 and 8 are numbers and have no text
// field; they would fall through to the name, so a row must not use them.
const char* Field(const LaunchRecord& r, int token) {
  switch (token) {
    case 0: return r.launchText0;
    case 1: return r.serverAddress;
    case 3: return r.launchText3;
    case 4: return r.launchText4;
    case 5: return r.launchText5;
    case 6: return r.launchText6;
    default: return r.ownName;
  }
}

// One byte of each field is kept for the terminator, so 60 characters in a field of 50 leave 49. A
// two-byte character is never halved: 30 letters and one such character make 32 bytes, a cut at 31
// would split the pair, and so only the 30 letters stay.
TEST_P(LaunchCuts, LongTokensAreCutToTheFieldSizeMinusOne) {
  const CutCase& c = GetParam();
  std::string tokens[9] = {"a", "127.0.0.1", "4000", "b", "c", "d", "e", "me", "1"};
  tokens[c.token] = c.text;
  std::string line;
  // The space left at the end adds no token, so the line still has nine.
  for (const std::string& t : tokens) line += t + " ";
  LaunchRecord r;
  ASSERT_EQ(ReadLaunchText(line, r), LAUNCH_CONNECT);
  EXPECT_EQ(std::string(Field(r, c.token)), c.stored);
  if (c.token == 3) {
    EXPECT_EQ(std::string(r.launchText3Copy), c.stored);
  }
}

// "\xC4\xE3" is one two-byte GBK character.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchCuts,
    ::testing::Values(CutCase{"text0_50", 0, std::string(60, 'x'), std::string(49, 'x')},
                      CutCase{"address_16", 1, "very.long.host.name.example", "very.long.host."},
                      CutCase{"text3_32", 3, std::string(40, 'y'), std::string(31, 'y')},
                      CutCase{"text4_512", 4, std::string(600, 'z'), std::string(511, 'z')},
                      CutCase{"text5_100", 5, std::string(150, 'v'), std::string(99, 'v')},
                      CutCase{"text6_100", 6, std::string(100, 'w'), std::string(99, 'w')},
                      CutCase{"name_exactly_31", 7, std::string(31, 'n'), std::string(31, 'n')},
                      CutCase{"name_32", 7, std::string(32, 'n'), std::string(31, 'n')},
                      CutCase{"name_not_split_in_a_character", 7, std::string(30, 'n') + "\xC4\xE3",
                              std::string(30, 'n')}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected value serves both numbers of the record, since the test puts the same text in the
// port and in the last token.
struct NumberCase {
  const char* name;
  std::string text;
  uint16_t port;
};

class LaunchNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LaunchNumbers, PortReadsLikeAtoiWithinSixteenBits) {
  LaunchRecord r;
  ASSERT_EQ(ReadLaunchText("a host " + GetParam().text + " b c d e me " + GetParam().text, r), LAUNCH_CONNECT);
  EXPECT_EQ(r.serverPort, GetParam().port);
  EXPECT_EQ(r.launchNumber, GetParam().port);
}

// A number outside 0 to 65535 becomes 0 and does not wrap: 70000 would otherwise turn into 4464
// and -1 into 65535. Reading stops at the first character that is not a digit, so "81x" gives 81
// and "abc" gives 0.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchNumbers,
                         ::testing::Values(NumberCase{"plain", "4000", 4000}, NumberCase{"largest", "65535", 65535},
                                           NumberCase{"too_large", "70000", 0},
                                           NumberCase{"huge", "99999999999999999999", 0},
                                           NumberCase{"negative", "-1", 0}, NumberCase{"letters", "abc", 0},
                                           NumberCase{"digits_then_letters", "81x", 81}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The lobby's nine tokens with a GBK name whose bytes are also valid UTF-8:
// in a GBK locale it reaches the record unchanged, and the same name typed in
// a UTF-8 locale arrives as the same GBK bytes.
TEST(LaunchRecord, TheOwnNameIsReadInTheLocaleEncoding) {
  // Because these bytes are valid in both encodings, looking at them cannot tell which one was
  // meant; the locale has to decide.
  const std::string nameGbk = "\xD0\xBB\xCA\xAF\xC3\xAB";  // 谢石毛
  struct Case {
    const char* locale;
    std::string name;
  };
  const Case cases[] = {{"zh_CN.GBK", nameGbk}, {"C.UTF-8", "谢石毛"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // LC_ALL outranks the other locale variables, so the machine's own language settings do not
    // affect the case.
    ScopedEnv lcAll("LC_ALL", c.locale);
    ScopedEnv forced("CUEVORA_ARGV_ENCODING", nullptr);
    // The program's name comes first, as in a real argv, which makes ten entries for nine tokens.
    // The argv pointers point into these strings, so the array has to outlive the call.
    std::string tokens[] = {"Cuevora", "a", "127.0.0.1", "4000", "b", "c", "d", "e", c.name, "1"};
    char* argv[10];
    for (int i = 0; i < 10; ++i) argv[i] = tokens[i].data();
    LaunchRecord r;
    ASSERT_EQ(ReadLaunchText(CuevoraApp::CommandLineText(10, argv), r), LAUNCH_CONNECT);
    EXPECT_EQ(std::string(r.ownName), nameGbk);
  }
}

}  // namespace
