// The real Cuevora program, headless, played with scripted mouse input: start
// practice, place the cue ball, aim, charge, release. When the balls stop, the
// layout the client shows must be the one cuevora-sim computes for the same
// shot from the same layout, ball for ball.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/shell/TestHooks.h"
#include "tests/support/TextFile.h"

extern char** environ;

namespace {
namespace fs = std::filesystem;

std::string ProgramDir() {
  if (const char* dir = std::getenv("CUEVORA_BIN_DIR")) return dir;
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "bin").string();
}

// Runs the program with extra environment entries; its exit code, or -1 when
// it had to be killed after timeoutMs.
int RunProgram(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv, int timeoutMs) {
  const std::string exe = ProgramDir() + "/Cuevora";
  std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // Fontconfig keeps its configuration for the life of the process; under
  // the leak checker of the sanitizer builds that is not the program's leak.
  const fs::path suppressions = fs::temp_directory_path() / "cuevora-practice-lsan.supp";
  std::ofstream(suppressions) << "leak:libfontconfig\n";
  std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                  "LSAN_OPTIONS=suppressions=" + suppressions.string()};
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_", 4) != 0 && std::strncmp(*e, "LSAN_OPTIONS=", 13) != 0) env.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -2;
  // Waits on the child process, not on a timer of the program.
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

// The 22 "i x y onTable" lines of cuevora-sim, as "x y onTable" lines.
std::string SimulatedLayout(const fs::path& layout, const std::string& shot) {
  const std::string command = ProgramDir() + "/cuevora-sim --layout " + layout.string() + " --shot " + shot;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string result;
  char line[256];
  while (std::fgets(line, sizeof line, pipe)) {
    int i = 0, x = 0, y = 0, on = 0;
    if (std::sscanf(line, "%d %d %d %d", &i, &x, &y, &on) == 4 && std::strncmp(line, "steps", 5) != 0)
      result += std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(on) + '\n';
  }
  pclose(pipe);
  return result;
}
}  // namespace

TEST(PracticeEndToEnd, TheShownLayoutMatchesTheShotTool) {
  SKIP_WITHOUT_TEST_HOOKS();
  const fs::path dir = fs::temp_directory_path() / ("cuevora-practice-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path script = dir / "input.txt";
  {
    std::ofstream out(script);
    out << "wait 200\n"
           "move 480 530\ndown 480 530\nup 480 530\n"      // the practice button
           "wait 100\n"
           "move 158 330\nwait 50\ndown 158 330\nup 158 330\n"  // the cue ball into the D at (130, 225)
           "move 667 337\nwait 100\n"                      // aim at the red at (639, 232)
           "layout " << (dir / "before.txt").string() << "\n"
           "down 667 337\nwait 800\nup 667 337\n"          // charge, then strike
           "until-stopped\n"
           "shot " << (dir / "shot.txt").string() << "\n"
           "stopped " << (dir / "after.txt").string() << "\n"
           "quit\n";
  }
  // --practice: the practice table without the start panel over it.
  const int code = RunProgram({"--practice"}, {"CUEVORA_TEST_INPUT=" + script.string()}, 60000);
  ASSERT_EQ(code, 0);
  const std::string shot = ReadText(dir / "shot.txt");
  ASSERT_FALSE(shot.empty());
  int aimX = 0, aimY = 0, side = 1, height = 1, power = 0, elevation = -1;
  ASSERT_EQ(std::sscanf(shot.c_str(), "%d %d %d %d %d %d", &aimX, &aimY, &side, &height, &power, &elevation), 6);
  EXPECT_EQ(aimX, 639);
  EXPECT_EQ(aimY, 232);
  EXPECT_LT(power, 100);  // the power moved while the button was held
  EXPECT_GE(power, 5);
  const std::string before = ReadText(dir / "before.txt");
  EXPECT_EQ(before.substr(0, before.find('\n')), "130 225 1");
  const std::string after = ReadText(dir / "after.txt");
  EXPECT_EQ(after, SimulatedLayout(dir / "before.txt", shot.substr(0, shot.find('\n'))));
  EXPECT_NE(after, before);
  fs::remove_all(dir);
}

TEST(PracticeEndToEnd, UnknownProgramOptionsAreRefused) {
  EXPECT_EQ(RunProgram({"--scale", "9"}, {}, 20000), 2);
  EXPECT_EQ(RunProgram({"--frobnicate"}, {}, 20000), 2);
}
