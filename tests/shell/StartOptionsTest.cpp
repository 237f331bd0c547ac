// The start options and cuevora:// links: each good one read whole, each bad
// one refused with its reason and nothing left to start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/shell/StartOptions.h"
#include "platform/Gbk.h"

namespace {

// host, port and nameUtf8 are compared only for good links. errorPart is a fragment of the reason,
// so the rest of its wording may change without breaking the test.
struct LinkCase {
  std::string link;
  bool ok;
  std::string host;        // when ok
  uint16_t port;           // when ok
  std::string nameUtf8;    // when ok
  std::string errorPart;   // when not ok: part of the reason
};

TEST(StartOptions, Links) {
  // 37 characters of a well-formed link plus 2048 of padding make 2085. Nothing else is wrong with
  // it, so only the length can be the reason for the refusal.
  const std::string longLink = "cuevora://127.0.0.1:7310/?name=a&pad=" + std::string(2048, 'x');
  // Good links show what is tolerated: a scheme in capitals, no slash before the query, other
  // parameters, a fragment, and an IPv4 address in IPv6 form, which comes out as plain IPv4. Many
  // bad ones sit just past a limit, such as port 65536 beside the accepted 65535. Names are
  // checked both raw and decoded: a raw space is a character not allowed in the link, while %20
  // passes that stage and is refused as a space in the name.
  const std::vector<LinkCase> cases = {
      {"cuevora://127.0.0.1:7310/?name=Alice", true, "127.0.0.1", 7310, "Alice", ""},
      {"CUEVORA://10.0.0.2:7301?name=Bob", true, "10.0.0.2", 7301, "Bob", ""},
      {"cuevora://game-host.lan:65535/?x=1&name=%E5%BC%A0%E4%B8%89&y=2#top", true, "game-host.lan", 65535, "张三", ""},
      {"cuevora://[::ffff:192.168.1.9]:7300/?name=Eve", true, "192.168.1.9", 7300, "Eve", ""},
      {"cuevora://[::1]:7300/?name=Eve", false, "", 0, "", "IPv6"},
      {"cuevora://[::1:7300/?name=Eve", false, "", 0, "", "方括号"},
      {"cuevora://[zz::1]:7300/?name=Eve", false, "", 0, "", "IPv6"},
      {"cuevora://127.0.0.1:0/?name=Eve", false, "", 0, "", "端口"},
      {"cuevora://127.0.0.1:65536/?name=Eve", false, "", 0, "", "端口"},
      {"cuevora://127.0.0.1:-1/?name=Eve", false, "", 0, "", "端口"},
      {"cuevora://127.0.0.1/?name=Eve", false, "", 0, "", "端口"},
      {"cuevora://300.0.0.1:7300/?name=Eve", false, "", 0, "", "IPv4"},
      {"cuevora://a.very-long-host.example:7300/?name=Eve", false, "", 0, "", "太长"},
      {"cuevora://host_1:7300/?name=Eve", false, "", 0, "", "不允许"},
      {"cuevora://127.0.0.1:7310/", false, "", 0, "", "缺少名字"},
      {"cuevora://127.0.0.1:7310/?nam=Eve", false, "", 0, "", "缺少名字"},
      {"cuevora://127.0.0.1:7310/?name=", false, "", 0, "", "空的"},
      {"cuevora://127.0.0.1:7310/?name=a&name=b", false, "", 0, "", "两次"},
      {"cuevora://127.0.0.1:7310/?name=" + std::string(16, 'x') + std::string(16, 'y'), false, "", 0, "", "太长"},
      // Sixteen Chinese characters: 48 bytes of UTF-8, 32 of GBK.
      {"cuevora://127.0.0.1:7310/?name=" + [] {
         std::string s;
         // One character per round, three escaped bytes. Counted as characters the name would be
         // short; counted in GBK it reaches 32 bytes, the size at which the plain ASCII name above
         // is refused too.
         for (int i = 0; i < 16; ++i) s += "%E5%BC%A0";
         return s;
       }(),
       false, "", 0, "", "太长"},
      {"cuevora://127.0.0.1:7310/?name=%E5%BC", false, "", 0, "", "UTF-8"},
      {"cuevora://127.0.0.1:7310/?name=%G1x", false, "", 0, "", "十六进制"},
      {"cuevora://127.0.0.1:7310/?name=abc%4", false, "", 0, "", "十六进制"},
      {"cuevora://127.0.0.1:7310/?name=a%00b", false, "", 0, "", "UTF-8"},
      {"cuevora://127.0.0.1:7310/?name=%F0%9F%8E%B1", false, "", 0, "", "无法显示"},  // 🎱
      {"cuevora://127.0.0.1:7310/?name=a%20b", false, "", 0, "", "空格"},
      {"cuevora://127.0.0.1:7310/?name=a b", false, "", 0, "", "不允许的字符"},
      {"cuevora://127.0.0.1:7310/?name=a%60b", false, "", 0, "", "反引号"},
      {"cuevora://127.0.0.1:7310/?name=a%0Ab", false, "", 0, "", "控制字符"},
      {"cuevora://127.0.0.1:7310/?name=a%7Fb", false, "", 0, "", "控制字符"},
      {"cuevora://127.0.0.1:7310/?name=\xE5\xBC\xA0", false, "", 0, "", "不允许的字符"},
      {"cuevora://127.0.0.1:7310/path?name=Eve", false, "", 0, "", "格式"},
      {"cuevora:127.0.0.1:7310/?name=Eve", false, "", 0, "", "cuevora://"},
      {longLink, false, "", 0, "", "太长"},
  };
  for (const LinkCase& c : cases) {
    // Keeps the 2085-character link from flooding a failure message; shorter links are shown whole
    // or up to 80 characters.
    SCOPED_TRACE(c.link.substr(0, 80));
    StartOptions out;
    // Starts from a kind that no link yields, so the kNone check below proves that a refused link
    // clears the choice and does not just leave it alone.
    out.kind = StartOptions::kHost;
    std::string error;
    const bool ok = ParseCuevoraLink(c.link, out, error);
    // Fatal on a mismatch, because the fields checked next depend on which way the parse went.
    ASSERT_EQ(ok, c.ok) << error;
    if (ok) {
      EXPECT_EQ(out.kind, StartOptions::kJoin);
      EXPECT_EQ(out.host, c.host);
      EXPECT_EQ(out.port, c.port);
      // The options hold the name in GBK, so the expected UTF-8 is converted before comparing.
      EXPECT_EQ(out.nameGbk, Utf8ToGbk(c.nameUtf8));
    } else {
      EXPECT_EQ(out.kind, StartOptions::kNone);
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
}

// rest is compared for refused command lines as well, since what remains after a refusal matters
// as much as the refusal.
struct ArgsCase {
  std::vector<std::string> args;
  bool ok;
  StartOptions::Kind kind;
  std::vector<std::string> rest;  // what stays for the lobby tokens and the other options
  std::string errorPart;
};

TEST(StartOptions, CommandLines) {
  // A complete lobby command line. Alone it must pass through untouched with no start kind chosen.
  const std::vector<std::string> nine = {"lobby", "127.0.0.1", "7310", "a", "b", "c", "d", "me", "8"};
  // The same nine tokens plus one start option: the two ways of starting exclude each other, and
  // the refusal must also remove the tokens, or the program could still connect with them.
  std::vector<std::string> nineAndComputer = nine;
  nineAndComputer.push_back("--computer");
  // Options that are understood are taken out together with their values; unknown ones and --scale
  // with its value stay in order. Some options need a partner: --skill goes with --computer,
  // --port with --host, and --name and --join with each other. On refusal the lobby tokens go but
  // --scale stays, as the last case shows: of "--scale 2 lobby --skill x" only "--scale 2" is
  // left.
  const std::vector<ArgsCase> cases = {
      {{}, true, StartOptions::kNone, {}, ""},
      {nine, true, StartOptions::kNone, nine, ""},
      {{"--scale", "2", "--practice"}, true, StartOptions::kPractice, {"--scale", "2"}, ""},
      {{"--computer"}, true, StartOptions::kComputer, {}, ""},
      {{"--computer", "--skill", "3", "--scale", "1"}, true, StartOptions::kComputer, {"--scale", "1"}, ""},
      {{"--host", "--port", "7400"}, true, StartOptions::kHost, {}, ""},
      {{"--join", "127.0.0.1:7310", "--name", "Bob"}, true, StartOptions::kJoin, {}, ""},
      {{"cuevora://127.0.0.1:7310/?name=Bob"}, true, StartOptions::kJoin, {}, ""},
      {{"--frobnicate", "--computer"}, true, StartOptions::kComputer, {"--frobnicate"}, ""},
      {{"--computer", "--skill", "11"}, false, StartOptions::kNone, {}, "--skill"},
      {{"--computer", "--skill"}, false, StartOptions::kNone, {}, "缺少值"},
      {{"--skill", "3"}, false, StartOptions::kNone, {}, "--computer"},
      {{"--host", "--port", "80"}, false, StartOptions::kNone, {}, "1024"},
      {{"--host", "--port", "65536"}, false, StartOptions::kNone, {}, "端口"},
      {{"--computer", "--port", "7400"}, false, StartOptions::kNone, {}, "--host"},
      {{"--join", "127.0.0.1:7310"}, false, StartOptions::kNone, {}, "--name"},
      {{"--join", "127.0.0.1:0", "--name", "Bob"}, false, StartOptions::kNone, {}, "端口"},
      {{"--join", "[::1]:7310", "--name", "Bob"}, false, StartOptions::kNone, {}, "IPv6"},
      {{"--join", "127.0.0.1:7310", "--name", "B`ob"}, false, StartOptions::kNone, {}, "反引号"},
      {{"--join", "127.0.0.1:7310", "--name", "B ob"}, false, StartOptions::kNone, {}, "空格"},
      {{"--join", "127.0.0.1:7310", "--name", std::string(32, 'n')}, false, StartOptions::kNone, {}, "太长"},
      {{"--name", "Bob"}, false, StartOptions::kNone, {}, "--join"},
      {{"--computer", "--host"}, false, StartOptions::kNone, {}, "只能选一个"},
      {{"cuevora://127.0.0.1:7310/?name=Bob", "--computer"}, false, StartOptions::kNone, {}, "只能选一个"},
      {{"cuevora://127.0.0.1:7310/"}, false, StartOptions::kNone, {}, "缺少名字"},
      // A bad start option leaves nothing of the lobby's tokens to connect with.
      {nineAndComputer, false, StartOptions::kNone, {}, "大厅"},
      // A desktop's file:// URL for a replay becomes its path; another machine's is refused.
      {{"file:///tmp/a%20b.cvr"}, true, StartOptions::kNone, {"/tmp/a b.cvr"}, ""},
      {{"file://localhost/tmp/x.cvr"}, true, StartOptions::kNone, {"/tmp/x.cvr"}, ""},
      {{"file://elsewhere/tmp/x.cvr"}, false, StartOptions::kNone, {}, "文件链接"},
      {{"--scale", "2", "lobby", "--skill", "x"}, false, StartOptions::kNone, {"--scale", "2"}, "--skill"},
  };
  for (const ArgsCase& c : cases) {
    // The cases have no names, so the joined arguments tell which one failed.
    std::string joined;
    for (const std::string& a : c.args) joined += a + ' ';
    SCOPED_TRACE(joined);
    // TakeStartOptions removes what it uses from the vector it is given, so each round works on a
    // copy of the constant case.
    std::vector<std::string> args = c.args;
    StartOptions out;
    std::string error;
    ASSERT_EQ(TakeStartOptions(args, ArgumentEncoding::Utf8, out, error), c.ok) << error;
    EXPECT_EQ(out.kind, c.kind);
    // Checked whether or not the line was accepted, which covers the leftovers of a refused one.
    EXPECT_EQ(args, c.rest);
    if (!c.ok) {
      EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
  }
}

TEST(StartOptions, ValuesReachTheChoice) {
  // The arguments are filled anew before every call, because the call before has used them up.
  std::vector<std::string> args = {"--computer", "--skill", "3"};
  StartOptions out;
  std::string error;
  ASSERT_TRUE(TakeStartOptions(args, ArgumentEncoding::Utf8, out, error));
  EXPECT_EQ(out.skill, 3);

  args = {"--host"};
  ASSERT_TRUE(TakeStartOptions(args, ArgumentEncoding::Utf8, out, error));
  // Zero stands for no port given, which is distinct from an explicit "--port 0" style value and
  // lets the host pick.
  EXPECT_EQ(out.port, 0);  // the default port is the host's to choose
  args = {"--host", "--port", "7400"};
  ASSERT_TRUE(TakeStartOptions(args, ArgumentEncoding::Utf8, out, error));
  EXPECT_EQ(out.port, 7400);

  // A name read in the locale's encoding, UTF-8 or GBK, arrives as GBK.
  const std::string gbk = Utf8ToGbk("李四");
  // The literal is wrapped in std::string so that both pairs have the same type; a braced list of
  // differing pair types would not compile here.
  for (const auto& [encoding, name] : {std::pair{ArgumentEncoding::Utf8, std::string("李四")},
                                       std::pair{ArgumentEncoding::Gbk, gbk}}) {
    args = {"--join", "192.168.0.5:7311", "--name", name};
    ASSERT_TRUE(TakeStartOptions(args, encoding, out, error)) << error;
    EXPECT_EQ(out.host, "192.168.0.5");
    EXPECT_EQ(out.port, 7311);
    EXPECT_EQ(out.nameGbk, gbk);
  }
}

}  // namespace

// A name put into a link by the host or join dialogs reads back unchanged.
TEST(StartOptions, EncodedNamesReadBackFromTheirLink) {
  // Latin letters, Chinese, a mix with digits and an underscore, and punctuation that is legal in
  // a link. Every one also meets the parser's own name rules, without which the round trip would
  // be refused.
  for (const std::string utf8 : {"Alice", "客人", "李小龙_2", "a.b-c~d"}) {
    StartOptions parsed;
    std::string error;
    ASSERT_TRUE(ParseCuevoraLink("cuevora://127.0.0.1:7310/?name=" + PercentEncodeName(utf8), parsed, error))
        << utf8 << ": " << error;
    EXPECT_EQ(parsed.nameGbk, Utf8ToGbk(utf8)) << utf8;
  }
  // Space, slash and question mark are escaped with capital hex digits and the letters stay. This
  // is checked on the encoder alone, because the parser refuses a name with a space even when it
  // is escaped.
  EXPECT_EQ(PercentEncodeName("a b/?"), "a%20b%2F%3F");
}
