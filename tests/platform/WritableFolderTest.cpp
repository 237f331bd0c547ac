// Where the program's own files go with a writable and a read-only program
// directory, and how the user's folders are found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/WritableFolder.h"
#include "tests/platform/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// Runs WritableFolder and IsWritableDirectory against real directories under a temporary root,
// with the environment variables pointed into it. SetUp builds an empty program and home directory
// for each test, and TearDown deletes the whole tree. A test that needs the fallback first takes
// away write permission or names a directory that does not exist, then checks the returned path
// and, in places, what was created on disk.
struct WritableFolderTest : testing::Test {
  fs::path root = fs::path(testing::TempDir()) / ("writable_" + std::to_string(::getpid()));
  fs::path program = root / "program";
  fs::path home = root / "home";

  void SetUp() override {
    fs::remove_all(root);
    fs::create_directories(program);
    fs::create_directories(home);
  }
  void TearDown() override {
    // Entries can be deleted only from a writable directory, so the owner gets write access back
    // before the tree goes.
    fs::permissions(program, fs::perms::owner_all);
    fs::remove_all(root);
  }
  void MakeProgramReadOnly() {
    fs::permissions(program, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  }
};

TEST_F(WritableFolderTest, AWritableProgramDirectoryKeepsEverything) {
  ScopedEnv config("XDG_CONFIG_HOME", (root / "config").c_str());
  for (WritableKind kind : {WritableKind::Settings, WritableKind::Data, WritableKind::State})
    EXPECT_EQ(WritableFolder(kind, program), program);
  // Choosing the program directory must leave no unused user folder behind.
  EXPECT_FALSE(fs::exists(root / "config"));
}

TEST_F(WritableFolderTest, AReadOnlyProgramDirectorySendsEachKindToItsUserFolder) {
  MakeProgramReadOnly();
  // Permission bits do not bind the superuser, so such a run stops here instead of failing on the
  // paths below.
  ASSERT_FALSE(IsWritableDirectory(program));
  ScopedEnv config("XDG_CONFIG_HOME", (root / "config").c_str());
  ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
  ScopedEnv state("XDG_STATE_HOME", (root / "state").c_str());
  EXPECT_EQ(WritableFolder(WritableKind::Settings, program), root / "config" / "cuevora");
  EXPECT_EQ(WritableFolder(WritableKind::Data, program), root / "data" / "cuevora");
  EXPECT_EQ(WritableFolder(WritableKind::State, program), root / "state" / "cuevora");
  for (const char* base : {"config", "data", "state"}) {
    SCOPED_TRACE(base);
    struct stat st {};
    ASSERT_EQ(::stat((root / base / "cuevora").c_str(), &st), 0);
    // The mask drops the file type bits, leaving 0700: access for the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
}

TEST_F(WritableFolderTest, UnsetEmptyOrRelativeVariablesFallBackToTheHomeFolders) {
  MakeProgramReadOnly();
  // Keeps the fallback folders inside the temporary tree rather than in the real home directory.
  ScopedEnv homeVar("HOME", home.c_str());
  ScopedEnv config("XDG_CONFIG_HOME", nullptr);
  ScopedEnv data("XDG_DATA_HOME", "");
  ScopedEnv state("XDG_STATE_HOME", "relative/state");
  EXPECT_EQ(WritableFolder(WritableKind::Settings, program), home / ".config" / "cuevora");
  EXPECT_EQ(WritableFolder(WritableKind::Data, program), home / ".local/share" / "cuevora");
  EXPECT_EQ(WritableFolder(WritableKind::State, program), home / ".local/state" / "cuevora");
  EXPECT_TRUE(fs::is_directory(home / ".local/state" / "cuevora"));
}

TEST_F(WritableFolderTest, AMissingProgramDirectoryIsNotWritable) {
  ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
  EXPECT_FALSE(IsWritableDirectory(root / "missing"));
  EXPECT_EQ(WritableFolder(WritableKind::Data, root / "missing"), root / "data" / "cuevora");
}

}  // namespace
