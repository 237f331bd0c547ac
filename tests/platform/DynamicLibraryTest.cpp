/*
 * Checks how library names are mapped, and that one object loads, looks up and frees a single
 * library, with failures reported by false or null.
 */
#include <gtest/gtest.h>

#include "platform/DynamicLibrary.h"
#include "platform/Files.h"

namespace {

TEST(DynamicLibrary, MapsTheProgramsNames) {
  struct Case {
    const char* asked;
    // A .dll ending in either case is replaced by .so with lib in front; a .so name is kept. Names
    // with a path separator give an empty string.
    const char* file;
  } cases[] = {{"Canvas.dll", "libCanvas.so"}, {"Sonavel.dll", "libSonavel.so"}, {"Sonavel.DLL", "libSonavel.so"},
               {"libfoo.so", "libfoo.so"},     {"../x.dll", ""},               {"a\\b.dll", ""},
               {"", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(DynamicLibrary::FileNameFor(c.asked), c.file);
  }
}

TEST(DynamicLibrary, LoadsByDllNameAndFindsExports) {
  // The test library sits next to the test program, its "program directory".
  DynamicLibrary lib;
  ASSERT_TRUE(lib.LoadFrom(ProgramDirectory(), "PlatformTestLib.dll")) << DynamicLibrary::LastError();
  auto answer = lib.Function<int (*)()>("PlatformTestAnswer");
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(lib.Symbol("NoSuchExport"), nullptr);
  EXPECT_FALSE(lib.LoadFrom(ProgramDirectory(), "PlatformTestLib.dll"));  // one library per object
  lib.Free();
  EXPECT_FALSE(lib.IsLoaded());
  // After Free lookups give null; the `answer` pointer fetched earlier must no longer be called.
  EXPECT_EQ(lib.Symbol("PlatformTestAnswer"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryGivesNull) {
  DynamicLibrary lib;
  EXPECT_FALSE(lib.Load("NoSuchLibrary.dll"));
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_FALSE(lib.Load("../escape.dll"));
}

}  // namespace
