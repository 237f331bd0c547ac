// The directory end to end: a real Redis, two cuevora-server processes
// publishing to it, the lobby reading it, computer players at a table of each
// server and a real browser showing the page. Then the failures: Redis
// restarted, one server killed, the other stopped cleanly.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/HttpProbe.h"
#include "tests/lobby/LobbyProcess.h"
#include "tests/lobby/LocalRedis.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr int kShortTtlMs = 1500;   // alpha: killed, so its entries must expire quickly
constexpr int kLongTtlMs = 60000;   // beta: stopped cleanly, so its entries must go at once
const char* const kScriptName = "<script>alert(1)</script>";
const char* const kImageName = "\"><img/src=x/onerror=alert(1)>";

// One line of the table list (each table is one line), or empty.
std::string TableLine(const std::string& json, const std::string& server, int table) {
  const std::string key = "{\"server\":\"" + server + "\",";
  const std::string number = "\"table\":" + std::to_string(table) + ",";
  size_t at = 0;
  while ((at = json.find(key, at)) != std::string::npos) {
    const size_t end = json.find('\n', at);
    const std::string line = json.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (line.find(number) != std::string::npos) return line;
    at = end;
  }
  return {};
}

int PortIn(const std::string& line) {
  const size_t at = line.find("\"port\":");
  return at == std::string::npos ? 0 : std::stoi(line.substr(at + 7));
}

// A seat taken by hand over the raw protocol: greets, takes a name, and can
// then break the protocol, which the server punishes by closing it.
class RawPlayer {
 public:
  RawPlayer(uint16_t port, const std::string& name) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &addr.sin_addr);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
    Send(130, std::string("\0" "400`CVR`1", 10));
    Send(112, "\x01" + name);
  }
  ~RawPlayer() { ::close(fd_); }
  void Send(uint8_t id, const std::string& body) {
    std::string frame(4, '\0');
    const size_t length = 5 + body.size();
    frame[2] = char(length >> 8);
    frame[3] = char(length & 0xFF);
    frame += char(id);
    frame += body;
    ::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL);
  }

 private:
  int fd_ = -1;
};

class ClusterTest : public ::testing::Test {
 protected:
  std::unique_ptr<ChildProcess> StartServer(const char* name, int ttlMs) {
    auto server = std::make_unique<ChildProcess>(
        "cuevora-server",
        std::vector<std::string>{"--bind", "127.0.0.1", "--port", "0", "--tables", "2", "--physics-threads", "1",
                                 "--directory", redis.Url(), "--server-name", name, "--directory-ttl-ms",
                                 std::to_string(ttlMs)});
    EXPECT_TRUE(server->Started());
    return server;
  }

  void StartLobby() {
    lobby = std::make_unique<LobbyProcess>(
        std::vector<std::string>{"--directory", redis.Url(), "--refresh-ms", "200", "--rate", "0"});
    ASSERT_NE(lobby->port, 0) << lobby->process->Output();
    lobbyPort = lobby->port;
  }

  std::string Tables() {
    std::string body;
    return HttpProbe::Get(lobbyPort, "/api/tables", &body) == 200 ? body : std::string();
  }

  // Waits until every check holds on the same list; returns that list.
  template <typename Check>
  std::string WaitForTables(Check check, int timeoutMs, const char* what) {
    std::string json;
    const bool ok = WaitUntil([&] { return check(json = Tables()); }, timeoutMs, 100);
    EXPECT_TRUE(ok) << what << "\nlast list:\n" << json;
    return json;
  }

  std::unique_ptr<ChildProcess> Bot(int port, const std::string& name, int seed) {
    return std::make_unique<ChildProcess>(
        "cuevora-bot", std::vector<std::string>{"--server", "127.0.0.1:" + std::to_string(port), "--name", name,
                                                "--fast", "--skill", "8", "--seed", std::to_string(seed)});
  }

  // The rendered page: what a browser's DOM holds once the page has fetched the list.
  std::string Browse(const std::string& url, const std::string& screenshot = {}) {
    std::vector<std::string> args = {"--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                                     "--no-first-run", "--hide-scrollbars", "--user-data-dir=" + browserDir,
                                     "--virtual-time-budget=4000", "--window-size=1000,640"};
    args.push_back(screenshot.empty() ? "--dump-dom" : "--screenshot=" + screenshot);
    args.push_back(url);
    ChildProcess browser("/usr/bin/chromium", args);
    EXPECT_EQ(browser.WaitExit(90000), 0) << browser.Output();
    const std::string out = browser.Output();
    const size_t begin = out.find("<html"), end = out.rfind("</html>");
    return begin == std::string::npos || end == std::string::npos ? out : out.substr(begin, end + 7 - begin);
  }

  void SetUp() override {
    char pattern[] = "/tmp/cuevora-browser-XXXXXX";
    ASSERT_TRUE(::mkdtemp(pattern));
    browserDir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(browserDir, ignored);
  }

  LocalRedis redis;
  std::unique_ptr<LobbyProcess> lobby;
  uint16_t lobbyPort = 0;
  std::string browserDir;
};

std::map<std::string, std::string> Tally(directory::RedisLink& link, const std::string& name) {
  std::map<std::string, std::string> out;
  directory::Reply r = link.Command({"HGETALL", "cuevora:tally:" + name});
  if (!r || r->type != REDIS_REPLY_ARRAY) return out;
  for (size_t i = 0; i + 1 < r->elements; i += 2)
    out[std::string(r->element[i]->str, r->element[i]->len)] = std::string(r->element[i + 1]->str, r->element[i + 1]->len);
  return out;
}

TEST_F(ClusterTest, TwoServersPublishTheLobbyShowsThemAndFailuresClearUp) {
  auto alpha = StartServer("alpha", kShortTtlMs);
  auto beta = StartServer("beta", kLongTtlMs);
  StartLobby();
  const std::string empty = WaitForTables([](const std::string& j) {
    return !TableLine(j, "alpha", 1).empty() && !TableLine(j, "beta", 1).empty();
  }, 20000, "both servers' tables listed");
  EXPECT_NE(empty.find("\"version\":1"), std::string::npos);
  EXPECT_NE(TableLine(empty, "alpha", 0).find("\"seats\":[null,null],\"watchers\":0,\"playing\":false"),
            std::string::npos);
  const int alpha0 = PortIn(TableLine(empty, "alpha", 0)), alpha1 = PortIn(TableLine(empty, "alpha", 1));
  const int beta0 = PortIn(TableLine(empty, "beta", 0));
  ASSERT_TRUE(alpha0 && alpha1 && beta0);

  // Two computer players at a table of each server, under names that are markup.
  auto bot1 = Bot(alpha0, kScriptName, 1), bot2 = Bot(alpha0, "Alice", 2);
  auto bot3 = Bot(beta0, kImageName, 3), bot4 = Bot(beta0, "Bob", 4);
  // A third table, where the test itself holds a seat against a computer player.
  auto bot5 = Bot(alpha1, "Carol", 5);
  RawPlayer mallory(uint16_t(alpha1), "Mallory");

  const std::string playing = WaitForTables([](const std::string& j) {
    const std::string a = TableLine(j, "alpha", 0), b = TableLine(j, "beta", 0), c = TableLine(j, "alpha", 1);
    return a.find("\"playing\":true") != std::string::npos && b.find("\"playing\":true") != std::string::npos &&
           c.find("\"playing\":true") != std::string::npos;
  }, 30000, "frames in play at three tables");
  // The seats go in the order the players took their names.
  const std::string scriptJson = "\"\\u003cscript\\u003ealert(1)\\u003c/script\\u003e\"";
  const std::string imageJson = "\"\\\"\\u003e\\u003cimg/src=x/onerror=alert(1)\\u003e\"";
  for (const auto& [line, a, b] : {std::tuple{TableLine(playing, "alpha", 0), scriptJson, std::string("\"Alice\"")},
                                   std::tuple{TableLine(playing, "beta", 0), imageJson, std::string("\"Bob\"")}}) {
    EXPECT_TRUE(line.find("\"seats\":[" + a + "," + b + "]") != std::string::npos ||
                line.find("\"seats\":[" + b + "," + a + "]") != std::string::npos)
        << line;
  }
  EXPECT_NE(TableLine(playing, "alpha", 1).find("\"host\":\"127.0.0.1\""), std::string::npos);
  EXPECT_NE(TableLine(playing, "beta", 1).find("\"seats\":[null,null]"), std::string::npos);
  {
    auto link = redis.Connect();
    directory::Reply where = link->Command({"GET", "cuevora:player:Bob"});
    ASSERT_TRUE(where && where->type == REDIS_REPLY_STRING);
    EXPECT_EQ(std::string(where->str, where->len), "beta 0");
  }

  // The page in a real browser: every table, the names as text, links that open the client.
  const std::string dom = Browse("http://127.0.0.1:" + std::to_string(lobbyPort) + "/?name=Dora");
  EXPECT_NE(dom.find("<h2>alpha</h2>"), std::string::npos) << dom;
  EXPECT_NE(dom.find("<h2>beta</h2>"), std::string::npos);
  EXPECT_NE(dom.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(dom.find("\"&gt;&lt;img/src=x/onerror=alert(1)&gt;"), std::string::npos);
  EXPECT_EQ(dom.find("<script>alert"), std::string::npos);
  EXPECT_EQ(dom.find("<img"), std::string::npos);
  EXPECT_NE(dom.find("href=\"cuevora://127.0.0.1:" + std::to_string(beta0 + 0) + "/?name=Dora\""), std::string::npos);
  EXPECT_NE(dom.find("open seat"), std::string::npos);
  EXPECT_NE(dom.find("in play"), std::string::npos);

  // A frame's result reaches the tallies: Mallory breaks the protocol mid-frame
  // and is closed, which is an escape; Carol wins.
  mallory.Send(50, "");
  auto link = redis.Connect();
  EXPECT_TRUE(WaitUntil([&] { return Tally(*link, "Carol")["wins"] == "1"; }, 10000));
  auto carol = Tally(*link, "Carol"), escaper = Tally(*link, "Mallory");
  EXPECT_EQ(carol["total"], "1");
  EXPECT_EQ(carol["score"], "10");
  EXPECT_EQ(escaper["total"], "1");
  EXPECT_EQ(escaper["escapes"], "1");
  EXPECT_EQ(escaper["score"], "-20");

  // Redis goes away and comes back empty: both servers publish again, play goes on.
  redis.Kill();
  ASSERT_TRUE(redis.Start());
  WaitForTables([](const std::string& j) {
    return j.find("\"reachable\":true") != std::string::npos && !TableLine(j, "alpha", 0).empty() &&
           !TableLine(j, "beta", 0).empty();
  }, 20000, "both servers publish again after Redis restarted");
  // Play went on: the players are still at it, or finished their frame.
  for (auto* bot : {bot1.get(), bot2.get(), bot3.get(), bot4.get()}) {
    const int rc = bot->WaitExit(0);
    EXPECT_TRUE(rc == -1 || rc == 0) << bot->Output();
  }
  EXPECT_EQ(alpha->WaitExit(0), -1) << alpha->Output();

  // Killed: alpha's tables leave the list once their entries expire.
  alpha.reset();
  const auto killed = std::chrono::steady_clock::now();
  WaitForTables([](const std::string& j) {
    return TableLine(j, "alpha", 0).empty() && TableLine(j, "alpha", 1).empty() && !TableLine(j, "beta", 0).empty();
  }, kShortTtlMs + 8000, "alpha's tables expired");
  const auto gone = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
  std::printf("alpha's tables left the list %lld ms after it was killed (expiry %d ms)\n", (long long)gone.count(),
              kShortTtlMs);

  // Stopped cleanly: beta removes its entries at once, long before they would expire.
  beta->Terminate();
  EXPECT_EQ(beta->WaitExit(20000), 0) << beta->Output();
  link = redis.Connect();
  directory::Reply left = link->Command({"EXISTS", "cuevora:table:beta:0", "cuevora:table:beta:1"});
  ASSERT_TRUE(left);
  EXPECT_EQ(left->integer, 0);
  EXPECT_NE(beta->Output().find("directory: removed this server's 2 tables"), std::string::npos) << beta->Output();
}

}  // namespace
