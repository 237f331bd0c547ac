// The scripted input is a test hook: the program built for players does not
// even hold the name of its variable, and every other build does (or the
// end-to-end tests would have nothing to drive).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/shell/ChildProgram.h"
#include "tests/shell/TestHooks.h"

TEST(TestHooks, TheProgramReadsAnInputScriptOnlyInBuildsWithTestHooks) {
  std::ifstream in(ProgramDir() + "/Cuevora", std::ios::binary);
  ASSERT_TRUE(in) << "no program in " << ProgramDir();
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string name = "CUEVORA_TEST_INPUT";
  const bool holdsName = std::search(bytes.begin(), bytes.end(), name.begin(), name.end()) != bytes.end();
  EXPECT_EQ(holdsName, kProgramHasTestHooks);
}
