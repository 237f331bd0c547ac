// `cmake --install` into a temporary prefix: the tree it leaves, and the
// launcher starting the installed program headless from a read-only program
// directory.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/shell/LoopbackServer.h"
#include "tests/support/TextFile.h"

namespace fs = std::filesystem;

namespace {

bool IsExecutable(const fs::path& p) { return fs::is_regular_file(p) && ::access(p.c_str(), X_OK) == 0; }

// Runs a program to its end; its exit code, or -1.
int RunToEnd(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> envCopy = env;
  for (char** e = environ; *e; ++e) envCopy.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstallTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::path(testing::TempDir()) / ("cuevora-install-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    installed_ = RunToEnd({CUEVORA_CMAKE, "--install", CUEVORA_BUILD_DIR, "--prefix", (root_ / "prefix").string()}) == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::permissions(root_ / "prefix/lib/cuevora", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  void SetUp() override { ASSERT_TRUE(installed_); }

  static fs::path Prefix() { return root_ / "prefix"; }
  static fs::path root_;
  static bool installed_;
};
fs::path InstallTest::root_;
bool InstallTest::installed_ = false;

TEST_F(InstallTest, TheTreeHoldsTheProgramDirectoryLauncherEntryIconAndFileType) {
  const fs::path program = Prefix() / "lib/cuevora";
  EXPECT_TRUE(IsExecutable(program / "Cuevora"));
  for (const char* lib : {"libCanvas.so", "libSonavel.so"}) EXPECT_TRUE(fs::is_regular_file(program / lib)) << lib;
  for (const char* folder : {"image", "sound", "movie"}) EXPECT_TRUE(fs::is_directory(program / folder)) << folder;
  EXPECT_TRUE(fs::is_regular_file(program / "image/ball/0.tga"));
  // Only the program, its libraries and the pack: no tools, tests or files a
  // run left in the build's program directory.
  for (const fs::directory_entry& e : fs::directory_iterator(program)) {
    const std::string name = e.path().filename().string();
    if (e.is_directory()) {
      EXPECT_NE(name, "VideoReccord");
      continue;
    }
    EXPECT_TRUE(name == "Cuevora" || name == "libCanvas.so" || name == "libSonavel.so" || name == "cuevora-server" ||
                name == "cuevora-bot" || name == "cuevora-box")
        << name;
  }
  // Hosting and playing the computer start these from the program directory,
  // and every message box is shown by cuevora-box.
  for (const char* helper : {"cuevora-server", "cuevora-bot", "cuevora-box"})
    EXPECT_TRUE(IsExecutable(program / helper)) << helper;

  const fs::path launcher = Prefix() / "bin/cuevora";
  ASSERT_TRUE(IsExecutable(launcher));
  const std::string script = ReadText(launcher);
  EXPECT_NE(script.find("\"$@\""), std::string::npos) << script;
  EXPECT_EQ(script.find("eval"), std::string::npos) << script;

  const std::string desktop = ReadText(Prefix() / "share/applications/cuevora.desktop");
  // %u: a web page's cuevora:// link, or a replay file (as a path or a file:// URL).
  EXPECT_NE(desktop.find("\nExec=cuevora %u\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=cuevora\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nMimeType=application/x-cuevora-replay;x-scheme-handler/cuevora;\n"), std::string::npos)
      << desktop;
  EXPECT_TRUE(fs::is_regular_file(Prefix() / "share/icons/hicolor/scalable/apps/cuevora.svg"));
  const std::string mime = ReadText(Prefix() / "share/mime/packages/cuevora-replay.xml");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-cuevora-replay\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"*.cvr\"/>"), std::string::npos) << mime;
  if (RunToEnd({"sh", "-c", "command -v desktop-file-validate >/dev/null"}) == 0) {
    EXPECT_EQ(RunToEnd({"desktop-file-validate", (Prefix() / "share/applications/cuevora.desktop").string()}), 0);
  }
}

// The launcher hands its arguments on untouched (a "*" stays a "*" in a
// folder full of files, a web page's link stays one token), the program it
// starts connects as they say, and SIGTERM ends it cleanly. Its program
// directory is read-only, so the settings it writes on leaving go to the
// user's settings folder.
TEST_F(InstallTest, TheLauncherStartsTheProgramHeadlessAndItEndsOnSigterm) {
  const fs::path program = Prefix() / "lib/cuevora";
  fs::permissions(program, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const fs::path cwd = root_ / "cwd";
  fs::create_directories(cwd);
  for (const char* f : {"a", "b", "c"}) std::ofstream(cwd / f) << f;

  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "link" : "nine tokens");
    LoopbackServer server;
    const std::string launcher = (Prefix() / "bin/cuevora").string();
    const std::string port = std::to_string(server.Port());
    const std::vector<std::string> args =
        link ? std::vector<std::string>{launcher, "cuevora://127.0.0.1:" + port + "/?name=me"}
             : std::vector<std::string>{launcher, "lobby", "127.0.0.1", port, "*", "t4", "t5", "t6", "me", "8"};
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "XDG_CONFIG_HOME=" + (root_ / "config").string(),
                                    "XDG_DATA_HOME=" + (root_ / "data").string(),
                                    "XDG_STATE_HOME=" + (root_ / "state").string()};
    // The program's own leak checks belong to the program tests; here a report
    // about the libraries it unloads at exit would only hide the exit code.
    env.push_back("LSAN_OPTIONS=detect_leaks=0");
    for (char** e = environ; *e; ++e) {
      const std::string v = *e;
      if (v.rfind("SDL_", 0) != 0 && v.rfind("XDG_", 0) != 0 && v.rfind("LSAN_OPTIONS=", 0) != 0) env.push_back(v);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, launcher.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The greeting is 15 bytes; its arrival says the program is up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool greeted = false;
    while (!greeted && std::chrono::steady_clock::now() < deadline) {
      if (server.TryAccept()) server.Poll();
      greeted = server.Received().size() >= 15;
      if (!greeted) ::poll(nullptr, 0, 10);
    }
    EXPECT_TRUE(greeted);
    // The launcher replaced itself with the program.
    std::error_code ec;
    EXPECT_EQ(fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec), fs::canonical(program / "Cuevora"));

    ::kill(pid, SIGTERM);
    int status = 0;
    int code = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        break;
      }
      ::poll(nullptr, 0, 20);
    }
    if (code == -1) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_regular_file(root_ / "config/cuevora/GameOption.op"));
    EXPECT_FALSE(fs::exists(program / "GameOption.op"));
  }
}

}  // namespace
