// cuevora-server's /metrics, scraped as Prometheus scrapes it: the program
// started with --metrics on loopback, two cuevora-bot players at its table,
// the counters read before and during their frame; a hostile connection
// found counted with its reason; other paths and methods refused.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/HttpProbe.h"

namespace {

using Samples = std::map<std::string, double>;  // "name{labels}" -> value

// The number after "prefix" in the log, or 0.
uint16_t LoggedPort(const std::string& log, const std::string& prefix) {
  const size_t at = log.find(prefix);
  return at == std::string::npos ? 0 : uint16_t(std::strtoul(log.c_str() + at + prefix.size(), nullptr, 10));
}

bool Scrape(uint16_t port, Samples& out, std::string* text = nullptr) {
  std::string body;
  if (HttpProbe::Get(port, "/metrics", &body) != 200) return false;
  out.clear();
  std::istringstream lines(body);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.rfind(' ');
    if (space == std::string::npos) return false;
    out[line.substr(0, space)] = std::strtod(line.c_str() + space + 1, nullptr);
  }
  if (text) *text = body;
  return true;
}

// Scrapes until done(samples) holds, a few times a second, within timeoutMs.
template <typename Done>
bool ScrapeUntil(uint16_t port, Samples& samples, Done done, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Scrape(port, samples) && done(samples)) return true;
    ::poll(nullptr, 0, 250);  // the server's own players move the counters
  }
  return false;
}

class ServerMetrics : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.WaitForOutput("/metrics", 30000)) << server_.Output();
    tablePort_ = LoggedPort(server_.Output(), " port ");
    metricsPort_ = LoggedPort(server_.Output(), "metrics on http://127.0.0.1:");
    ASSERT_NE(tablePort_, 0) << server_.Output();
    ASSERT_NE(metricsPort_, 0) << server_.Output();
  }

  // Niced rather than idle physics: the tests share the cores with other busy tests.
  ChildProcess server_{"cuevora-server",
                       {"--bind", "127.0.0.1", "--port", "0", "--metrics", "127.0.0.1:0", "--physics-priority", "low"}};
  uint16_t tablePort_ = 0;
  uint16_t metricsPort_ = 0;
};

TEST_F(ServerMetrics, CountersMoveDuringABotFrame) {
  Samples before;
  std::string text;
  ASSERT_TRUE(Scrape(metricsPort_, before, &text));
  EXPECT_NE(text.find("# TYPE cuevora_relay_latency_seconds histogram\n"), std::string::npos) << text;
  EXPECT_EQ(before["cuevora_tables"], 1);
  EXPECT_EQ(before["cuevora_frames_in_play"], 0);
  EXPECT_EQ(before["cuevora_shots_resimulated_total"], 0);
  EXPECT_EQ(before["cuevora_relay_latency_seconds_count"], 0);
  EXPECT_EQ(before["cuevora_physics_queue_depth"], 0);

  const std::string table = "127.0.0.1:" + std::to_string(tablePort_);
  ChildProcess alice("cuevora-bot", {"--server", table, "--name", "Alice", "--fast", "--seed", "3"});
  ChildProcess bob("cuevora-bot", {"--server", table, "--name", "Bob", "--fast", "--seed", "4"});
  Samples during;
  const bool moved = ScrapeUntil(
      metricsPort_, during,
      [](Samples& s) { return s["cuevora_frames_in_play"] == 1 && s["cuevora_shots_resimulated_total"] >= 3; },
      120000);
  ASSERT_TRUE(moved) << server_.Output() << alice.Output() << bob.Output();
  EXPECT_EQ(during["cuevora_connections{state=\"seated\"}"], 2);
  EXPECT_EQ(during["cuevora_connections_accepted_total"], 2);
  EXPECT_GT(during["cuevora_messages_received_total"], 0);
  EXPECT_GT(during["cuevora_messages_sent_total"], during["cuevora_messages_received_total"] / 2);
  // Every shot's snapshot went to the other player: relayed and timed.
  EXPECT_GE(during["cuevora_relay_latency_seconds_count"], 3);
  EXPECT_EQ(during["cuevora_relay_latency_seconds_bucket{le=\"+Inf\"}"], during["cuevora_relay_latency_seconds_count"]);
  EXPECT_GT(during["cuevora_relay_latency_seconds_sum"], 0);
  EXPECT_GE(during["cuevora_shot_simulation_seconds_count"], during["cuevora_shots_resimulated_total"]);
  EXPECT_GT(during["cuevora_shot_simulation_steps_total"], 0);
  EXPECT_EQ(during["cuevora_desyncs_total"], 0) << server_.Output();
  EXPECT_EQ(during["cuevora_offenders_closed_total{reason=\"broken_stream\"}"], 0);
}

TEST_F(ServerMetrics, AHostileConnectionIsCountedWithItsReason) {
  HttpProbe hostile(tablePort_);
  ASSERT_TRUE(hostile.Connected());
  // A frame length far beyond the largest message: the stream cannot be cut.
  ASSERT_TRUE(hostile.Send(std::string(64, '\xff')));
  EXPECT_TRUE(hostile.ClosedWithin(10000));
  Samples after;
  ASSERT_TRUE(ScrapeUntil(
      metricsPort_, after, [](Samples& s) { return s["cuevora_offenders_closed_total{reason=\"broken_stream\"}"] == 1; },
      10000))
      << server_.Output();
  EXPECT_EQ(after["cuevora_offenders_closed_total{reason=\"flooding\"}"], 0);
  EXPECT_EQ(after["cuevora_connections_accepted_total"], 1);
  EXPECT_EQ(after["cuevora_connections{state=\"greeting\"}"], 0);
}

TEST_F(ServerMetrics, OnlyGetOfMetricsIsServed) {
  EXPECT_EQ(HttpProbe::Get(metricsPort_, "/"), 404);
  EXPECT_EQ(HttpProbe::Get(metricsPort_, "/metrics/../etc/passwd"), 404);
  HttpProbe post(metricsPort_);
  ASSERT_TRUE(post.Send("POST /metrics HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n"));
  EXPECT_EQ(HttpProbe::StatusOf(post.ReadResponse()), 405);
  HttpProbe huge(metricsPort_);
  ASSERT_TRUE(huge.Send("GET /metrics HTTP/1.1\r\nX-Pad: " + std::string(8000, 'a') + "\r\n\r\n"));
  EXPECT_EQ(HttpProbe::StatusOf(huge.ReadResponse()), 431);
  // The head with a query still names /metrics.
  EXPECT_EQ(HttpProbe::Get(metricsPort_, "/metrics?x=1"), 200);
}

}  // namespace
