/*
 * Checks how file names cross between the program's form, GBK text with backslashes in whatever
 * letter case, and the UTF-8, case-sensitive file system beneath. Each fixture test gets an empty
 * folder of its own. Program() builds a path as the program would write it, while Touch() and
 * std::filesystem prepare and inspect the disk directly, so the functions under test do not vouch
 * for themselves. The wildcard cases need no disk and run without the fixture.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, given as GBK text with '\' separators the way the
// program writes its paths.
class FilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep test processes running side by side out of each other's
    // folders.
    root_ = fs::temp_directory_path() /
            ("cuevora-files-" + std::to_string(getpid()) + "-" +
             testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that ended early may have left a folder of the same name, and its files would upset
    // the listing test.
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Program(const std::string& relative) const {
    // The root keeps its own '/' separators, so the result mixes both kinds. Program("") ends in a
    // separator, ready for a name that is already GBK.
    std::string p = root_.string() + "\\" + relative;
    return Utf8ToGbk(p);
  }
  void Touch(const fs::path& p, const std::string& content = "x") {
    // An ofstream does not create missing folders, so the parents must come first.
    fs::create_directories(p.parent_path());
    std::ofstream(p) << content;
  }
  fs::path root_;
};

TEST_F(FilesTest, ResolvesBackslashesAndCaseOfEachComponent) {
  Touch(root_ / "image" / "theme" / "Title.bmp");
  struct Case {
    const char* written;
  } cases[] = {{"image\\theme\\Title.bmp"}, {"image\\Theme\\title.BMP"}, {"IMAGE/THEME\\TITLE.bmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(ResolvePath(Program(c.written)), root_ / "image" / "theme" / "Title.bmp");
    EXPECT_TRUE(FileExists(Program(c.written)));
  }
  // A missing last component keeps its spelling (a file about to be made).
  EXPECT_EQ(ResolvePath(Program("IMAGE\\new.bmp")), root_ / "image" / "new.bmp");
}

TEST_F(FilesTest, GbkNamesMeetTheFileSystemAsUtf8) {
  // Already GBK, so it is appended after Program(""); passing it through Program() would convert
  // it twice.
  std::string name = Utf8ToGbk("总得分.png");
  ASSERT_TRUE(WriteWholeFile(Program("") + name, "png", 3));
  EXPECT_TRUE(fs::exists(root_ / "总得分.png"));
  std::vector<uint8_t> back;
  ASSERT_TRUE(ReadWholeFile(Program("") + name, back));
  EXPECT_EQ(std::string(back.begin(), back.end()), "png");
}

TEST_F(FilesTest, ReadRefusesFilesOverTheLimitAndMissingOnes) {
  Touch(root_ / "big.bin", std::string(1000, 'b'));
  std::vector<uint8_t> data;
  // The limit is inclusive: 1000 bytes fail against 999 and pass against 1000.
  EXPECT_FALSE(ReadWholeFile(Program("big.bin"), data, 999));
  EXPECT_TRUE(data.empty());
  EXPECT_TRUE(ReadWholeFile(Program("big.bin"), data, 1000));
  EXPECT_EQ(data.size(), 1000u);
  EXPECT_FALSE(ReadWholeFile(Program("missing.bin"), data));
}

TEST_F(FilesTest, CreatesFoldersAndDeletesFiles) {
  // Both levels are missing here, so one call has to create the parent as well.
  EXPECT_TRUE(CreateDirectory(Program("VideoReccord\\sub")));
  EXPECT_TRUE(IsDirectory(Program("videoreccord\\SUB")));
  EXPECT_TRUE(CreateDirectory(Program("VideoReccord")));  // already there
  ASSERT_TRUE(WriteWholeFile(Program("VideoReccord\\a.cvr"), "1", 1));
  EXPECT_TRUE(DeleteFile(Program("videoreccord\\A.CVR")));
  EXPECT_FALSE(FileExists(Program("VideoReccord\\a.cvr")));
  EXPECT_FALSE(DeleteFile(Program("VideoReccord\\sub")));  // not a file
}

TEST_F(FilesTest, ListsByWildcardInAStableOrder) {
  for (const char* n : {"b.cvr", "A.CVR", "c.txt", "d.cvr.bak"}) Touch(root_ / "VideoReccord" / n);
  Touch(root_ / "VideoReccord" / "总.cvr");
  fs::create_directories(root_ / "VideoReccord" / "dir.cvr");
  auto list = ListFiles(Program("videoreccord\\*.cvr"));
  std::vector<std::string> names;
  for (auto& e : list) names.push_back(e.nameGbk);
  // The order matters below: list[2] is the folder and list[0] the one-byte file Touch() wrote.
  EXPECT_EQ(names, (std::vector<std::string>{"A.CVR", "b.cvr", "dir.cvr", Utf8ToGbk("总.cvr")}));
  EXPECT_TRUE(list[2].isDirectory);
  EXPECT_EQ(list[0].size, 1u);
  EXPECT_TRUE(ListFiles(Program("missing\\*.cvr")).empty());
}

TEST(WildcardMatch, Cases) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.cvr", "a.cvr", true},   {"*.cvr", "a.CVR", true},  {"*.cvr", "a.cvrx", false}, {"*", "", true},
      {"a?c", "abc", true},       {"a?c", "ac", false},      {"*b*", "abc", true},       {"*.*", "noext", false},
      {"?", "\xCB\xB9", true},    {"??", "\xCB\xB9", false}, {"*1*", "x1y1z", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pattern << " ~ " << c.name);
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST_F(FilesTest, ReceivedNamesStayInTheirFolder) {
  Touch(root_ / "faces" / "Face1.png");
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {
      {"face1.png", true},   {"new.cvr", true},     {Utf8ToGbk("回放.cvr"), true}, {"", false},
      {".", false},          {"..", false},         {"../x", false},              {"..\\x", false},
      {"a/b", false},        {"/etc/passwd", false}, {"c:x", false},              {"a\nb", false},
      {"\xB5\x5C", true},  // a GBK character whose second byte is '\'
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.name << "'");
    fs::path out;
    EXPECT_EQ(JoinInFolder(root_ / "faces", c.name, &out), c.accepted);
    if (c.accepted) {
      // An accepted name adds exactly one component, whether or not the file exists yet.
      EXPECT_EQ(out.parent_path(), root_ / "faces");
    }
  }
  fs::path out;
  ASSERT_TRUE(JoinInFolder(root_ / "faces", "FACE1.PNG", &out));
  EXPECT_EQ(out, root_ / "faces" / "Face1.png");
}

TEST_F(FilesTest, ProgramAndCurrentDirectory) {
  fs::path program = ProgramDirectory();
  EXPECT_TRUE(fs::exists(program / "platform_tests"));
  fs::path before = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectory(Program("")));
  // Both sides are canonical because the temporary folder may be reached through a symbolic link.
  EXPECT_EQ(fs::canonical(CurrentDirectory()), fs::canonical(root_));
  EXPECT_FALSE(SetCurrentDirectory(Program("missing")));
  // The current directory belongs to the whole process; it must leave root_ before TearDown()
  // deletes that folder.
  fs::current_path(before);
}

}  // namespace
