// The lobby against hostile HTTP: malformed, oversized and unknown requests
// are answered and closed, silent and slow clients are closed, a flood of
// connections or requests from one address is refused, and through all of it
// the lobby goes on serving everyone else.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/HttpProbe.h"
#include "tests/lobby/LobbyProcess.h"
#include "tests/lobby/LocalRedis.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr int kRequestTimeoutMs = 2000;
constexpr int kPerAddress = 64;  // the lobby's share of connections per address

class HostileHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lobby = std::make_unique<LobbyProcess>(std::vector<std::string>{
        "--directory", redis.Url(), "--rate", "2", "--request-timeout-ms", std::to_string(kRequestTimeoutMs)});
    port = lobby->port;
    ASSERT_NE(port, 0) << lobby->process->Output();
  }

  // One raw request from its own address: the status answered, -1 for none.
  int Ask(const std::string& raw, const char* from) {
    HttpProbe probe(port, from);
    if (!probe.Connected()) return -2;
    probe.Send(raw);
    return HttpProbe::StatusOf(probe.ReadResponse());
  }

  // The lobby still serves a well-behaved client at another address.
  void ExpectServing() {
    HttpProbe probe(port, "127.0.0.9");
    ASSERT_TRUE(probe.Send("GET /api/tables HTTP/1.1\r\nHost: x\r\n\r\n"));
    const std::string response = probe.ReadResponse();
    EXPECT_EQ(HttpProbe::StatusOf(response), 200) << response;
    EXPECT_NE(response.find("\"version\":1"), std::string::npos);
  }

  LocalRedis redis;
  std::unique_ptr<LobbyProcess> lobby;
  uint16_t port = 0;
};

TEST_F(HostileHttpTest, BadRequestsGetAStatusAndTheLobbyServesOn) {
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::vector<Case> cases = {
      {"unknown path", "GET /etc/passwd HTTP/1.1\r\n\r\n", 404},
      {"path climbing out", "GET /../../lobby.js HTTP/1.1\r\n\r\n", 404},
      {"unknown method", "DELETE /api/tables HTTP/1.1\r\n\r\n", 405},
      {"a body", "POST / HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", 413},
      {"chunked body", "GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 413},
      {"no version", "GET /\r\n\r\n", 400},
      {"another version", "GET / HTTP/2.0\r\n\r\n", 505},
      {"not HTTP", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
      {"control byte in a header", "GET / HTTP/1.1\r\nX: a\x01" "b\r\n\r\n", 400},
      {"header without colon", "GET / HTTP/1.1\r\nbroken\r\n\r\n", 400},
      {"target too long", "GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", 414},
      {"head too large", "GET / HTTP/1.1\r\nX-Big: " + std::string(20000, 'b') + "\r\n\r\n", 431},
      {"too many headers", "GET / HTTP/1.1\r\n" + [] {
         std::string h;
         for (int i = 0; i < 100; ++i) h += "X-" + std::to_string(i) + ": 1\r\n";
         return h;
       }() + "\r\n", 431},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Each from its own address, so the rate limit plays no part.
    const std::string from = "127.0.1." + std::to_string(++n);
    EXPECT_EQ(Ask(c.request, from.c_str()), c.status) << c.what;
  }
  ExpectServing();
  std::string page;
  EXPECT_EQ(HttpProbe::Get(port, "/", &page), 200);
  EXPECT_NE(page.find("<script src=\"/lobby.js\""), std::string::npos);
}

TEST_F(HostileHttpTest, SilentSlowAndFloodingClientsAreCutOff) {
  // Silent after connecting, and a head that trickles in: both closed at the deadline.
  HttpProbe silent(port, "127.0.2.1");
  HttpProbe slow(port, "127.0.2.2");
  ASSERT_TRUE(slow.Send("GET / HTTP/1.1\r\n"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(slow.Send("X-Slow: " + std::to_string(i) + "\r\n"));
    ExpectServing();
  }
  EXPECT_TRUE(silent.ClosedWithin(kRequestTimeoutMs * 5));
  EXPECT_TRUE(slow.ClosedWithin(kRequestTimeoutMs * 5));

  // Many connections from one address: those past its share are closed at once.
  std::vector<std::unique_ptr<HttpProbe>> flood;
  for (int i = 0; i < 100; ++i) flood.push_back(std::make_unique<HttpProbe>(port, "127.0.3.1"));
  int refused = 0;
  EXPECT_TRUE(WaitUntil([&] {
    for (auto& p : flood)
      if (p && p->ClosedWithin(1)) ++refused, p.reset();
    return refused >= 100 - kPerAddress;
  }, kRequestTimeoutMs / 2, 20));
  EXPECT_EQ(refused, 100 - kPerAddress);
  ExpectServing();
  flood.clear();

  // Requests faster than the rate: the excess is told to slow down.
  HttpProbe eager(port, "127.0.4.1");
  int tooMany = 0, served = 0;
  for (int i = 0; i < 80; ++i) {
    ASSERT_TRUE(eager.Send("GET /api/tables HTTP/1.1\r\n\r\n"));
    const int status = HttpProbe::StatusOf(eager.ReadResponse());
    if (status == 429) ++tooMany;
    if (status == 200) ++served;
    if (status != 200 && status != 429) break;  // keep-alive ended (100 requests at most)
  }
  EXPECT_GE(served, 10);
  EXPECT_GE(tooMany, 20);
  ExpectServing();
  EXPECT_EQ(lobby->process->WaitExit(0), -1) << lobby->process->Output();
}

}  // namespace
