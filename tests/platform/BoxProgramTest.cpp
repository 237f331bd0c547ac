// cuevora-box met as the client meets it: arguments in, exit status out.
// No display is named, so arguments it takes end in "no box could be shown"
// and arguments it refuses in "refused", never in a box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/box/BoxProtocol.h"
#include "platform/box/BoxText.h"
#include "tests/support/ChildProcess.h"

namespace {

// Both display variables are named because either one could let the program open a box, and the
// run would then wait for someone to answer it.
ChildRun RunBox(const std::vector<std::string>& args) {
  return RunChild(box::kProgramName, args, ChildOptions{{"DISPLAY", "WAYLAND_DISPLAY"}, {}, true}, 20000);
}

TEST(BoxProgram, RefusesWhatItCannotShowAndTakesWhatFitsToTheByte) {
  // Both strings sit exactly on their bounds, so the table can test acceptance with them as they
  // are and refusal with one byte added.
  const std::string title(box::kMaxTitleBytes, 't');
  const std::string text(box::kMaxTextBytes, 'x');
  // "是" is three bytes: the text a byte under the bound plus it is too long.
  const std::string textOverByACharacter = std::string(box::kMaxTextBytes - 1, 'x') + "\xE6\x98\xAF";
  const std::string parent = "--parent=" + std::to_string(::getpid());
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
    // Left empty, it means the usual no-box reason for a case that is taken; for a refused case it
    // matches any output, so only the program's prefix is checked there.
    const char* reason = "";  // in its standard error
  };
  // Each refused row breaks one rule and keeps the rest. Byte B4 is a continuation byte with no
  // lead byte before it, and 99999999999 does not fit in 32 bits. In the last row the parent named
  // is not the process that started the box, so the exit code is the same but the reason differs.
  const Case cases[] = {
      {"nothing", {}, box::kExitRefused},
      {"three arguments", {"error", "ok", "title"}, box::kExitRefused},
      {"five arguments", {"error", "ok", "title", "text", "more"}, box::kExitRefused},
      {"unknown icon", {"question", "ok", "title", "text"}, box::kExitRefused},
      {"unknown button set", {"error", "yesnocancel", "title", "text"}, box::kExitRefused},
      {"button set in capitals", {"error", "OK", "title", "text"}, box::kExitRefused},
      {"title a byte too long", {"error", "ok", title + "t", "text"}, box::kExitRefused},
      {"text a byte too long", {"error", "ok", "title", text + "x"}, box::kExitRefused},
      {"text a character too long", {"error", "ok", "title", textOverByACharacter}, box::kExitRefused},
      {"text not UTF-8 (GBK)", {"error", "ok", "title", "\xB4\xED\xCE\xF3"}, box::kExitRefused},
      {"text with an overlong slash", {"error", "ok", "title", "a\xC0\xAF"}, box::kExitRefused},
      {"text with a cut character", {"error", "ok", "title", "\xE6\x98"}, box::kExitRefused},
      {"text with an escape", {"error", "ok", "title", "red\x1B[31m"}, box::kExitRefused},
      {"title with a line feed", {"error", "ok", "two\nlines", "text"}, box::kExitRefused},
      {"parent not a number", {"--parent=12a", "error", "ok", "title", "text"}, box::kExitRefused},
      {"parent init", {"--parent=1", "error", "ok", "title", "text"}, box::kExitRefused},
      {"parent too large", {"--parent=99999999999", "error", "ok", "title", "text"}, box::kExitRefused},
      // Taken: then no display shows it.
      {"title and text at their bounds", {"warning", "okcancel", title, text}, box::kExitNotShown},
      {"Chinese lines with a tab", {"information", "yesno", "游戏出错", "第一行\n\t第二行\r\n"}, box::kExitNotShown},
      {"empty title and text", {"error", "ok", "", ""}, box::kExitNotShown},
      {"tied to its parent", {parent, "error", "ok", "title", "text"}, box::kExitNotShown},
      // Named as the parent, the test is not: the box would not end with it.
      {"a parent that is not", {"--parent=" + std::to_string(::getppid()), "error", "ok", "t", "x"}, box::kExitNotShown,
       "its client has ended"},
  };
  for (const Case& c : cases) {
    const ChildRun run = RunBox(c.args);
    EXPECT_EQ(run.code, c.code) << c.what << "\n" << run.output;
    EXPECT_NE(run.output.find("cuevora-box: "), std::string::npos) << c.what << ": no reason given";
    const char* reason = c.code == box::kExitNotShown && !*c.reason ? "no message box could be shown" : c.reason;
    EXPECT_NE(run.output.find(reason), std::string::npos) << c.what << "\n" << run.output;
  }
}

// Whatever goes in, the output must pass IsBoxText with the same bound and kind, so the client can
// hand it to the program without being refused.
TEST(BoxProgram, TheClientsTextAlwaysBecomesTextTheProgramTakes) {
  struct Case {
    const char* what;
    std::string in;
    size_t max;
    box::TextKind kind;
    std::string out;
    bool cut;
  };
  // Each of these Chinese characters takes three bytes, as does the ellipsis. With a bound of 10,
  // 7 bytes are left for text: two characters fit, 9 bytes in all. With 7, 4 are left: ab fits,
  // the next character does not. A bound of 2 has no room for the ellipsis, so nothing is kept.
  // The cut-off sequence at the end of the malformed row gives one U+FFFD per byte.
  const Case cases[] = {
      {"fits", "第一行\n第二行", 64, box::TextKind::Text, "第一行\n第二行", false},
      {"fits to the byte", "是否", 6, box::TextKind::Text, "是否", false},
      // Cut at a character boundary, the ellipsis within the bound.
      {"cut", "是否是否", 10, box::TextKind::Text, "是否…", true},
      {"cut inside a character", "ab是否", 7, box::TextKind::Text, "ab…", true},
      {"controls become spaces", "a\x1B[0m\x7F" "b\tc", 64, box::TextKind::Text, "a [0m b\tc", false},
      {"a title keeps no line feed", "a\nb", 64, box::TextKind::Title, "a b", false},
      {"malformed becomes U+FFFD", "a\xFF" "b\xE6\x98", 64, box::TextKind::Text, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD", false},
      {"a bound smaller than the ellipsis", "abcdef", 2, box::TextKind::Text, "", true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the test fails if ToBoxText leaves it
    // unset.
    bool cut = !c.cut;
    const std::string out = box::ToBoxText(c.in, c.max, c.kind, &cut);
    EXPECT_EQ(out, c.out) << c.what;
    EXPECT_EQ(cut, c.cut) << c.what;
    EXPECT_TRUE(box::IsBoxText(out, c.max, c.kind)) << c.what;
  }
}

}  // namespace
