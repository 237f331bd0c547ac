// The program's scripted input (CUEVORA_TEST_INPUT) reads every number whole
// and within its bounds: a malformed line ends the program with code 3 and
// says which line, and a well-formed script runs to its end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "tests/shell/ChildProgram.h"
#include "tests/shell/TestHooks.h"

namespace {

// Runs the program unconnected with the script and returns its exit code.
int RunScript(const std::string& text, std::string* errors) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("cuevora-script-" + std::to_string(::getpid()) + ".txt");
  std::ofstream(path) << text;
  Program program({}, {"CUEVORA_TEST_INPUT=" + path.string()});
  const int code = program.Started() ? program.WaitExit(30000) : -3;
  *errors = program.Errors();
  std::filesystem::remove(path);
  return code;
}

TEST(InputScript, MalformedNumbersEndTheProgramWithCodeThree) {
  SKIP_WITHOUT_TEST_HOOKS();
  const char* lines[] = {
      "move 10",          "move 10 20x",    "down 0x10 5",   "up 1 2 3",       "move 2001 0",
      "move 0 -2001",     "move 99999999999999999999 0", "wait -1", "wait 600001", "wait 1e3",
      "wait",             "wait 5 5",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    std::string errors;
    EXPECT_EQ(RunScript(std::string("# comment\n") + line + "\nquit\n", &errors), 3);
    EXPECT_NE(errors.find("input script, line 2:"), std::string::npos) << errors;
  }
}

TEST(InputScript, WellFormedLinesRunToTheEnd) {
  SKIP_WITHOUT_TEST_HOOKS();
  std::string errors;
  EXPECT_EQ(RunScript("move -2000 2000\ndown 400 300 # pressed\nup 400 300\nwait 0\nwait 20\nquit\n", &errors), 0);
  EXPECT_EQ(errors.find("input script"), std::string::npos) << errors;
}

}  // namespace
