// The two Debian packages CPack makes of this build: what each holds and
// declares, and the server's package unpacked into a throw-away root, where
// its units must pass `systemd-analyze verify` and its default settings must
// start the server and the lobby.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TextFile.h"

namespace fs = std::filesystem;

namespace {

// A program on the PATH, or an empty path.
fs::path OnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// The paths a package holds as `dpkg-deb -c` lists them, without the leading
// "." and with folders ending in "/", each with its mode ("-rw-r--r--").
std::map<std::string, std::string> Contents(const fs::path& deb) {
  const ChildRun run = RunChild(CUEVORA_DPKG_DEB, {"-c", deb.string()}, {}, 60000);
  EXPECT_EQ(run.code, 0) << run.output;
  std::map<std::string, std::string> paths;
  std::stringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    // "drwxr-xr-x root/root 0 2026-12-18 04:00 ./usr/bin/" (a link adds " -> target").
    const size_t at = line.find(" ./");
    if (at == std::string::npos) continue;
    std::string path = line.substr(at + 2);
    if (const size_t arrow = path.find(" -> "); arrow != std::string::npos) path.resize(arrow);
    paths[path] = line.substr(0, 10);
  }
  return paths;
}

std::string Field(const fs::path& deb, const std::string& field) {
  const ChildRun run = RunChild(CUEVORA_DPKG_DEB, {"-f", deb.string(), field}, {}, 60000);
  EXPECT_EQ(run.code, 0) << run.output;
  std::string value = run.output;
  while (!value.empty() && value.back() == '\n') value.pop_back();
  return value;
}

// The packages come from the fixture package_build (PackForTest.cmake), which
// CTest runs once before these cases.
class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::path(testing::TempDir()) / ("cuevora-package-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(CUEVORA_PACKAGE_DIR, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("cuevora_", 0) == 0 && e.path().extension() == ".deb") client_ = e.path();
      if (name.rfind("cuevora-server_", 0) == 0 && e.path().extension() == ".deb") server_ = e.path();
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  void SetUp() override {
    ASSERT_FALSE(client_.empty() || server_.empty())
        << "no packages in " << CUEVORA_PACKAGE_DIR << ": run these cases through ctest (fixture package_build)";
  }

  // The server's package unpacked into a root of its own, once.
  static fs::path ServerRoot() {
    const fs::path root = root_ / "server-root";
    if (!fs::exists(root)) {
      const ChildRun run = RunChild(CUEVORA_DPKG_DEB, {"-x", server_.string(), root.string()}, {}, 60000);
      EXPECT_EQ(run.code, 0) << run.output;
    }
    return root;
  }

  static fs::path root_;
  static fs::path client_;
  static fs::path server_;
};
fs::path PackageTest::root_;
fs::path PackageTest::client_;
fs::path PackageTest::server_;

TEST_F(PackageTest, TheClientPackageHoldsTheProgramDirectoryTheMenuEntryAndItsDependencies) {
  const std::map<std::string, std::string> files = Contents(client_);
  for (const char* path :
       {"/usr/lib/cuevora/Cuevora", "/usr/lib/cuevora/cuevora-box", "/usr/lib/cuevora/libCanvas.so", "/usr/lib/cuevora/libSonavel.so",
        "/usr/lib/cuevora/cuevora-server", "/usr/lib/cuevora/cuevora-bot", "/usr/lib/cuevora/image/ball/0.tga",
        "/usr/lib/cuevora/sound/", "/usr/bin/cuevora", "/usr/share/applications/cuevora.desktop",
        "/usr/share/icons/hicolor/scalable/apps/cuevora.svg", "/usr/share/mime/packages/cuevora-replay.xml",
        "/usr/share/doc/cuevora/copyright", "/usr/share/doc/cuevora/changelog.gz"})
    EXPECT_TRUE(files.count(path)) << path;
  for (const auto& [path, mode] : files) {
    // The server's own files belong to the other package: both install side by side.
    EXPECT_EQ(path.rfind("/etc/", 0), std::string::npos) << path;
    EXPECT_EQ(path.rfind("/lib/", 0), std::string::npos) << path;
    EXPECT_NE(path, "/usr/bin/cuevora-server");
    EXPECT_EQ(path.find("VideoReccord"), std::string::npos) << path;
    // Every player reads the program directory, however the build drew its files.
    EXPECT_TRUE(mode[1] == 'r' && mode[4] == 'r' && mode[7] == 'r') << mode << " " << path;
  }

  EXPECT_EQ(Field(client_, "Package"), "cuevora");
  const std::string depends = Field(client_, "Depends");
  // The faces the text is drawn in and the soundfont the music plays through.
  // (The libraries the programs link are added by dpkg-shlibdeps, which
  // scripts/package.sh runs and the fixture skips for its time.)
  for (const char* dependency : {"fonts-arphic-uming", "fonts-wqy-zenhei", "fonts-dejavu-core", "timgm6mb-soundfont"})
    EXPECT_NE(depends.find(dependency), std::string::npos) << dependency << " in " << depends;
}

TEST_F(PackageTest, TheServerPackageHoldsTheProgramsTheUnitAndItsSettingsAsAConffile) {
  const std::map<std::string, std::string> files = Contents(server_);
  for (const char* path : {"/usr/bin/cuevora-server", "/usr/bin/cuevora-bot", "/usr/bin/cuevora-lobby",
                           "/lib/systemd/system/cuevora-server.service", "/lib/systemd/system/cuevora-lobby.service",
                           "/etc/cuevora/server.conf", "/etc/cuevora/lobby.conf",
                           "/usr/share/doc/cuevora-server/copyright", "/usr/share/doc/cuevora-server/changelog.gz"})
    EXPECT_TRUE(files.count(path)) << path;
  for (const auto& [path, mode] : files) EXPECT_EQ(path.rfind("/usr/lib/cuevora", 0), std::string::npos) << path;

  EXPECT_EQ(Field(server_, "Package"), "cuevora-server");
  // A server machine has no screen: its programs need no windowing, sound,
  // font or picture library.
  const fs::path readelf = OnPath("readelf");
  if (!readelf.empty()) {
    for (const char* program : {"usr/bin/cuevora-server", "usr/bin/cuevora-bot", "usr/bin/cuevora-lobby"}) {
      const ChildRun needed = RunChild(readelf.string(), {"-d", (ServerRoot() / program).string()}, {}, 60000);
      EXPECT_EQ(needed.code, 0) << needed.output;
      for (const char* library : {"SDL", "X11", "fontconfig", "freetype", "png", "jpeg", "gif"})
        EXPECT_EQ(needed.output.find(library), std::string::npos) << program << " needs " << library;
    }
  }
  // An operator's edits to the settings survive upgrades.
  const ChildRun conffiles = RunChild(CUEVORA_DPKG_DEB, {"-I", server_.string(), "conffiles"}, {}, 60000);
  EXPECT_EQ(conffiles.code, 0) << conffiles.output;
  EXPECT_EQ(conffiles.output, "/etc/cuevora/lobby.conf\n/etc/cuevora/server.conf\n");
  for (const char* script : {"postinst", "prerm", "postrm"}) {
    const ChildRun run = RunChild(CUEVORA_DPKG_DEB, {"-I", server_.string(), script}, {}, 60000);
    EXPECT_EQ(run.code, 0) << script;
    EXPECT_EQ(run.output.rfind("#!/bin/sh\n", 0), 0u) << script;
  }
}

// The units run the packaged server and lobby with the packaged settings,
// under users made for the run and the hardening an operator expects;
// systemd's own checker accepts them in the unpacked root.
TEST_F(PackageTest, TheUnpackedUnitsRunThePackagedProgramsHardenedAndPassSystemdVerify) {
  const fs::path root = ServerRoot();
  const std::string server = ReadText(root / "lib/systemd/system/cuevora-server.service");
  EXPECT_NE(server.find("\nExecStart=/usr/bin/cuevora-server --config /etc/cuevora/server.conf\n"), std::string::npos)
      << server;
  const std::string lobby = ReadText(root / "lib/systemd/system/cuevora-lobby.service");
  EXPECT_NE(lobby.find("\nEnvironmentFile=/etc/cuevora/lobby.conf\nExecStart=/usr/bin/cuevora-lobby $LOBBY_OPTIONS\n"),
            std::string::npos)
      << lobby;
  for (const char* program : {"usr/bin/cuevora-server", "usr/bin/cuevora-lobby"})
    EXPECT_EQ(::access((root / program).c_str(), X_OK), 0) << program;
  for (const char* settings : {"etc/cuevora/server.conf", "etc/cuevora/lobby.conf"})
    EXPECT_TRUE(fs::is_regular_file(root / settings)) << settings;
  for (const std::string* text : {&server, &lobby})
    for (const char* line : {"DynamicUser=yes", "NoNewPrivileges=yes", "ProtectSystem=strict", "ProtectHome=yes",
                             "Restart=on-failure", "CapabilityBoundingSet=", "WantedBy=multi-user.target"})
      EXPECT_NE(text->find("\n" + std::string(line) + "\n"), std::string::npos) << line << " in\n" << *text;
  EXPECT_NE(server.find("\nLimitNOFILE=65536\n"), std::string::npos);

  const fs::path analyze = OnPath("systemd-analyze");
  if (analyze.empty() || !fs::is_directory("/lib/systemd/system"))
    GTEST_SKIP() << "systemd-analyze is not installed (Debian package systemd)";
  // --root: the unit, the units it needs and the program it names are looked
  // up in the root, which gets the system's own units beside the package's.
  const fs::path verifyRoot = root_ / "verify-root";
  fs::create_directories(verifyRoot / "lib/systemd");
  fs::copy("/lib/systemd/system", verifyRoot / "lib/systemd/system",
           fs::copy_options::recursive | fs::copy_options::copy_symlinks);
  const ChildRun unpacked = RunChild(CUEVORA_DPKG_DEB, {"-x", server_.string(), verifyRoot.string()}, {}, 60000);
  ASSERT_EQ(unpacked.code, 0) << unpacked.output;
  for (const std::string unit : {"cuevora-server.service", "cuevora-lobby.service"}) {
    const ChildRun verify = RunChild(
        analyze.string(), {"verify", "--root=" + verifyRoot.string(), "--man=no", "/lib/systemd/system/" + unit}, {},
        60000);
    EXPECT_EQ(verify.code, 0) << verify.output;
    EXPECT_EQ(verify.output.find(unit + ":"), std::string::npos) << verify.output;
  }
}

// The default settings file is one the packaged server accepts: started with
// it (and the port and address the test picks, which win over the file's),
// the server comes up.
TEST_F(PackageTest, ThePackagedServerStartsWithThePackagedSettings) {
  const fs::path root = ServerRoot();
  const std::string server = (root / "usr/bin/cuevora-server").string();
  const ChildRun help = RunChild(server, {"--help"}, {}, 30000);
  ASSERT_EQ(help.code, 0) << help.output;
  if (help.output.find("--config") == std::string::npos) GTEST_SKIP() << "this server reads no settings file";
  ChildProcess child(server, {"--config", (root / "etc/cuevora/server.conf").string(), "--port", "0", "--bind",
                              "127.0.0.1"});
  ASSERT_TRUE(child.Started());
  EXPECT_TRUE(child.WaitForOutput("listening on", 30000)) << child.Output();
  child.Terminate();
  EXPECT_EQ(child.WaitExit(30000), 0) << child.Output();
}

// The lobby's packaged options are ones the packaged lobby accepts: started
// with them (on a port of the test's choosing, with no Redis behind the
// address), it serves and ends cleanly on SIGTERM.
TEST_F(PackageTest, ThePackagedLobbyStartsWithThePackagedOptions) {
  const fs::path root = ServerRoot();
  const std::string settings = ReadText(root / "etc/cuevora/lobby.conf");
  std::vector<std::string> options;
  std::stringstream lines(settings);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("LOBBY_OPTIONS=", 0) != 0) continue;
    std::stringstream words(line.substr(14));
    for (std::string word; words >> word;) options.push_back(word);
  }
  const auto listen = std::find(options.begin(), options.end(), "--listen");
  ASSERT_TRUE(listen != options.end() && listen + 1 != options.end()) << settings;
  listen[1] = "127.0.0.1:0";
  ChildProcess child((root / "usr/bin/cuevora-lobby").string(), options);
  ASSERT_TRUE(child.Started());
  EXPECT_TRUE(child.WaitForOutput("serving http://127.0.0.1:", 30000)) << child.Output();
  child.Terminate();
  EXPECT_EQ(child.WaitExit(30000), 0) << child.Output();
}

}  // namespace
