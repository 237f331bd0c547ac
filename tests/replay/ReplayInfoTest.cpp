/*
 * Checks the replay listing at two levels. PrintReplayInfo is called directly and writes into a
 * string stream, while RunTool starts the built tool as a child process to check exit codes and
 * error texts. Both take their input from the corpus folder, so changing a sample there can change
 * the text expected here.
 */
#include "tools/replay/ReplayInfo.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace {

const std::string kCorpus = REPLAY_CORPUS_DIR;

TEST(ReplayInfo, PrintsTheHeaderAndOneLinePerRecord) {
  std::ostringstream out;
  PrintReplayInfo(out, ReadReplayFile(kCorpus + "/game"));
  // Records are numbered from 1, and the size is the payload without the record header, hence 289
  // for a whole shot.
  EXPECT_EQ(out.str(),
            "first: Alice\n"
            "second: Bob\n"
            "name order: 1\n"
            "recorder: Carol\n"
            "date: 2026-12-15 02:30:59\n"
            "records: 5\n"
            "1 type 3 start 0 size 5 phase 2\n"
            "2 type 3 start 0 size 308 phase 4 striker 1 scores 12 3 target 30\n"
            "3 type 5 start 1 size 289 seat 1 shot 400 190 0 0 80 0\n"
            "4 type 3 start 1 size 332 phase 5 striker 1 scores 12 3 target 30\n"
            "5 type 3 start 0 size 328 phase 6 striker 1 scores 12 3 target 30\n");
}

TEST(ReplayInfo, ShortAndUnknownRecordsAreNamedNotRead) {
  std::ostringstream out;
  PrintReplayInfo(out, ReadReplayFile(kCorpus + "/odd-type"));
  EXPECT_NE(out.str().find("1 type 9 start 0 size 3\n"), std::string::npos) << out.str();
  // A shot needs 289 bytes and this one has 100, so the line names the problem and prints no seat
  // or shot values.
  EXPECT_NE(out.str().find("2 type 5 start 1 size 100 shot record short (skipped when played)\n"), std::string::npos)
      << out.str();
}

struct ToolRun {
  int code;
  std::string output;
};

// args: the tool's arguments separated by single spaces.
ToolRun RunTool(const std::string& args) {
  // Splitting on whitespace means that a single argument cannot contain a space, and an empty
  // string starts the tool with no arguments.
  std::vector<std::string> list;
  std::istringstream words(args);
  for (std::string w; words >> w;) list.push_back(w);
  const ChildRun run = RunChild(REPLAY_TOOL, list, {}, 30000);
  return ToolRun{run.code, run.output};
}

// The exit code is 0 for success and for --help, 1 for a command line the tool cannot use, and 2
// for a replay it cannot read.
TEST(ReplayTool, ExitCodesAndTheClientsErrorText) {
  const ToolRun good = RunTool("info " + kCorpus + "/game");
  EXPECT_EQ(good.code, 0);
  EXPECT_NE(good.output.find("records: 5"), std::string::npos);

  const ToolRun version = RunTool("info " + kCorpus + "/version1");
  EXPECT_EQ(version.code, 2);
  EXPECT_EQ(version.output,
            "该文件的录制程序版本为1 .0,而当前客户端程序版本为0 .0,它只能使用1 .0版本的斯诺克客户端播放!\n");

  const ToolRun missing = RunTool("info " + kCorpus + "/no-such-file");
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.output, "无法打开指定的录像文件!\n");

  EXPECT_EQ(RunTool("").code, 1);
  EXPECT_EQ(RunTool("dump x").code, 1);
  EXPECT_EQ(RunTool("--help").code, 0);
}

}  // namespace
