// The lobby page in a real browser over a directory the test writes itself,
// so every pixel is known: its screenshot must equal the reference
// (tests/lobby/ref/lobby-page.png; CUEVORA_UPDATE_LOBBY_REFS=1 writes it anew,
// to be looked at before it is committed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "server/directory/DirectoryRecord.h"
#include "tests/lobby/LobbyProcess.h"
#include "tests/lobby/LocalRedis.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, with no error raised; the test relies on
// this to tell a missing reference from a differing one.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LobbyPageTest, AFixedDirectoryLooksAsTheReference) {
  LocalRedis redis;
  {
    auto link = redis.Connect();
    // Writes one table as two Redis entries: the encoded record under its own key, and that key as
    // a member of the index.
    auto add = [&](const std::string& server, int table, std::string a, std::string b, bool playing, int s0, int s1,
                   int watchers) {
      directory::TableEntry e;
      e.server = server;
      e.host = server == "beta" ? "beta.example" : "10.0.0.5";
      // Port follows table number, so alpha's table 2 gets 7302, while table 0 of alpha and of
      // beta share 7300 and differ by host.
      e.port = uint16_t(7300 + table);
      e.table = table;
      e.seats = {std::move(a), std::move(b)};
      e.playing = playing;
      e.scores = {s0, s1};
      e.watchers = watchers;
      const std::string key = directory::TableKey(e.server, e.table);
      // The record expires after 600000 ms, ten minutes, which outlasts the 90 seconds the browser
      // is given.
      link->Command({"SET", key, directory::EncodeTableEntry(e), "PX", "600000"});
      // Every member gets the same score, and Redis orders equal scores by the member's bytes, so
      // the index order does not depend on insertion time.
      link->Command({"ZADD", directory::kTableIndexKey, "99999999999999", key});
    };
    // Two names are HTML markup: a page that interpreted them instead of showing them as text
    // would draw a different picture.
    add("alpha", 0, "<script>alert(1)</script>", "Alice", true, 41, 17, 3);
    add("alpha", 1, "\"><img/src=x/onerror=alert(1)>", "", false, 0, 0, 0);
    add("alpha", 2, "", "", false, 0, 0, 0);
    add("beta", 0, "李小龙", "Bob", true, 0, 72, 12);
  }
  LobbyProcess lobby({"--directory", redis.Url(), "--rate", "0"});
  ASSERT_NE(lobby.port, 0) << lobby.process->Output();

  // mkdtemp replaces the X's in place, so this must be a writable array.
  char pattern[] = "/tmp/cuevora-browser-XXXXXX";
  ASSERT_TRUE(::mkdtemp(pattern));
  const fs::path profile = pattern;
  const fs::path shot = profile / "lobby-page.png";
  ChildProcess browser("/usr/bin/chromium",
                       {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--no-first-run",
                        "--hide-scrollbars", "--user-data-dir=" + profile.string(), "--virtual-time-budget=4000",
                        "--window-size=1000,480", "--screenshot=" + shot.string(),
                        "http://127.0.0.1:" + std::to_string(lobby.port) + "/?name=Dora"});
  ASSERT_EQ(browser.WaitExit(90000), 0) << browser.Output();
  const fs::path reference = fs::path(CUEVORA_LOBBY_REFS) / "lobby-page.png";
  const char* update = std::getenv("CUEVORA_UPDATE_LOBBY_REFS");
  // Copied before both files are read, so an updating run compares the new picture with itself.
  if (update && std::string(update) == "1") fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
  // Compares the encoded files byte for byte, so the same pixels compressed differently would also
  // fail.
  const std::string got = ReadAll(shot), want = ReadAll(reference);
  // Kept outside the profile folder, which is removed below; each run overwrites the last.
  const fs::path kept = fs::temp_directory_path() / "cuevora-lobby-page.png";
  fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
  EXPECT_FALSE(want.empty()) << "missing reference " << reference;
  EXPECT_TRUE(got == want) << "the page differs from " << reference << "; the browser's picture is at " << kept;
  std::error_code ignored;
  fs::remove_all(profile, ignored);
}

}  // namespace
