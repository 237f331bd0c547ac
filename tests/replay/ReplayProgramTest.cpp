// The real Cuevora program, headless, with scripted mouse input: a practice
// game recorded with the top bar's record button, then played back by naming
// the file as the whole command line, must end on the layout the live game
// ended on. And what other command lines around a replay file do.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "client/replay/ReplayReader.h"
#include "client/replay/ReplayRecord.h"
#include "client/replay/ReplayWriter.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TextFile.h"

namespace {
namespace fs = std::filesystem;

struct ProgramRun {
  int code = -2;       // exit code; -1 when it had to be killed
  std::string errors;  // standard error: where message boxes go without a display
};

// Runs the program in dir with an input script (none when empty), killing
// it after timeoutMs.
ProgramRun RunProgram(const std::vector<std::string>& args, const fs::path& script, const fs::path& dir,
               int timeoutMs = 60000) {
  const fs::path suppressions = dir / "lsan.supp";
  std::ofstream(suppressions) << "leak:libfontconfig\n";
  ChildOptions options;
  options.env = {"LSAN_OPTIONS=suppressions=" + suppressions.string(),
                 script.empty() ? std::string("CUEVORA_TEST_INPUT") : "CUEVORA_TEST_INPUT=" + script.string()};
  // A relative replay path on the command line is relative to this folder.
  options.workDir = dir;
  options.captureStdout = false;
  const ChildRun run = RunChild("Cuevora", args, options, timeoutMs);
  return ProgramRun{run.code, run.output};
}

std::set<fs::path> Recordings(const fs::path& folder) {
  std::set<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".cvr") out.insert(e.path());
  return out;
}

class ReplayProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("cuevora-replay-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path Script(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name) << text;
    return dir / name;
  }
  fs::path dir;
};

TEST_F(ReplayProgram, RecordedPracticePlaysBackToTheSameLayout) {
  // Recordings go to the program directory's folder (it is writable here).
  const fs::path folder = fs::path(ProgramDir()) / "VideoReccord";
  const std::set<fs::path> before = Recordings(folder);
  const std::string after1 = (dir / "after1.txt").string(), after2 = (dir / "after2.txt").string();
  const fs::path record = Script("record.txt",
                                 "wait 200\n"
                                 "move 635 10\ndown 635 10\nup 635 10\n"             // record
                                 "wait 100\n"
                                 "move 480 530\ndown 480 530\nup 480 530\n"          // practice
                                 "wait 100\n"
                                 "move 158 330\nwait 50\ndown 158 330\nup 158 330\n"  // cue ball into the D
                                 "move 667 337\nwait 100\n"                          // aim at a red
                                 "down 667 337\nwait 800\nup 667 337\n"
                                 "until-stopped\nstopped " + after1 + "\n"
                                 // The first shot pots the cue ball: in hand again,
                                 // then a second shot up the table.
                                 "wait 300\nmove 158 330\nwait 50\ndown 158 330\nup 158 330\n"
                                 "move 420 160\nwait 100\ndown 420 160\nwait 300\nup 420 160\n"
                                 "until-stopped\nstopped " + after2 + "\n"
                                 "move 635 10\ndown 635 10\nup 635 10\n"             // stop recording
                                 "wait 100\nquit\n");
  // --practice: the practice table without the start panel over it.
  const ProgramRun recorded = RunProgram({"--practice"}, record, dir);
  ASSERT_EQ(recorded.code, 0) << recorded.errors;
  std::set<fs::path> made;
  for (const fs::path& p : Recordings(folder))
    if (!before.count(p)) made.insert(p);
  ASSERT_EQ(made.size(), 1u) << "one new recording in " << folder;
  const fs::path file = *made.begin();
  const ReplayFile replay = ReadReplayFile(file);
  ASSERT_TRUE(replay.Ok());
  ASSERT_EQ(replay.records.size(), 2u);
  EXPECT_EQ(replay.records[0].type, RECORD_SHOT);
  EXPECT_EQ(replay.records[1].type, RECORD_SHOT);

  // The file alone on the command line (relative to where the program starts).
  fs::copy_file(file, dir / "game.cvr");
  fs::remove(file);
  const std::string shown = (dir / "shown.txt").string();
  const fs::path play = Script("play.txt",
                              // Each shot begins with the cue's stroke, before
                              // the balls move: the waits cover it.
                              "wait 1500\nuntil-stopped\n"
                              "wait 1500\nuntil-stopped\n"
                              "wait 1500\nuntil-stopped\n"
                              "layout " + shown + "\nquit\n");
  const ProgramRun played = RunProgram({"game.cvr"}, play, dir);
  ASSERT_EQ(played.code, 0) << played.errors;
  EXPECT_EQ(played.errors.find("1号错误"), std::string::npos) << played.errors;
  const std::string live = ReadText(after2);
  ASSERT_FALSE(live.empty());
  EXPECT_NE(ReadText(after1), live);
  EXPECT_EQ(ReadText(shown), live);
}

TEST_F(ReplayProgram, RecordingThatCatchesNothingLeavesNoFileAtExit) {
  const fs::path folder = fs::path(ProgramDir()) / "VideoReccord";
  const std::set<fs::path> before = Recordings(folder);
  const fs::path script = Script("idle.txt", "wait 200\nmove 635 10\ndown 635 10\nup 635 10\nwait 200\nquit\n");
  const ProgramRun run = RunProgram({}, script, dir);
  EXPECT_EQ(run.code, 0) << run.errors;
  EXPECT_EQ(Recordings(folder), before);
}

TEST_F(ReplayProgram, OtherCommandLinesAroundReplayFiles) {
  // A replay whose header is complete but which holds no record.
  ASSERT_TRUE(CreateReplayFile(dir / "empty.cvr", ReplayHeader{}));
  std::ofstream(dir / "notes.txt") << "hello";
  struct Case {
    std::vector<std::string> args;
    const char* box;  // the message box the program shows
  } cases[] = {
      {{"empty.cvr"}, "该录像文件不包含录像帧，因此无法播放！"},
      {{"missing.cvr"}, "1号错误，无法正常启动游戏！"},
      {{"empty.cvr", "extra"}, "1号错误，无法正常启动游戏！"},
      {{"notes.txt"}, "1号错误，无法正常启动游戏！"},
  };
  const fs::path quit = Script("quit.txt", "wait 300\nquit\n");
  for (const Case& c : cases) {
    const ProgramRun run = RunProgram(c.args, quit, dir);
    EXPECT_EQ(run.code, 0) << c.args[0];
    EXPECT_NE(run.errors.find(c.box), std::string::npos) << c.args[0] << ": " << run.errors;
  }
}

}  // namespace
