#pragma once
// Whether the program under test has its test hooks (the scripted input of
// CUEVORA_TEST_INPUT): every build but the release one. The tests that drive
// the program by script skip where it has none.
#include <gtest/gtest.h>

#if CUEVORA_TEST_HOOKS
inline constexpr bool kProgramHasTestHooks = true;
#else
inline constexpr bool kProgramHasTestHooks = false;
#endif

#define SKIP_WITHOUT_TEST_HOOKS() \
  if (!kProgramHasTestHooks) GTEST_SKIP() << "the program is built without its test hooks"
