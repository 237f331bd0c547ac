// The server's small parts: the command line, the plan file, names and the
// records the room messages carry, the report comparison.
#include <gtest/gtest.h>

#include <unistd.h>

#include <sched.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "platform/Gbk.h"
#include "server/GameServer.h"
#include "server/PlayerName.h"
#include "server/PlayerRecord.h"
#include "server/ReportCheck.h"
#include "server/ServerConfig.h"
#include "server/TokenBucket.h"

namespace {

// The limits are probed from both sides: 500 tables from port 7000 fit, while 600 from 65000 would
// need ports up to 65599. Port 0 is accepted with several tables, and leaving `--port` out is an
// error even when the other arguments are good.
TEST(ServerArgs, AcceptsValidAndRefusesEverythingElse) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  const Case cases[] = {
      {{"--port", "7000"}, true},
      {{"--port", "7000", "--tables", "500"}, true},
      {{"--port", "0", "--tables", "3", "--bind", "127.0.0.1"}, true},
      {{}, false},
      {{"--tables", "2"}, false},
      {{"--port"}, false},
      {{"--port", "65536"}, false},
      {{"--port", "-1"}, false},
      {{"--port", "70x"}, false},
      {{"--port", "7000", "--tables", "0"}, false},
      {{"--port", "7000", "--tables", "10001"}, false},
      {{"--port", "65000", "--tables", "600"}, false},  // runs past 65535
      {{"--port", "7000", "--timeout-limit", "21"}, false},
      {{"--port", "7000", "--physics-threads", "3"}, true},
      {{"--port", "7000", "--physics-threads", "0"}, false},
      {{"--port", "7000", "--physics-threads", "65"}, false},
      {{"--port", "7000", "--per-address", "1"}, true},
      {{"--port", "7000", "--per-address", "32"}, true},
      {{"--port", "7000", "--per-address", "0"}, false},
      {{"--port", "7000", "--per-address", "33"}, false},
      {{"--port", "7000", "--colour", "red"}, false},
      {{"7000"}, false},
  };
  for (const Case& c : cases) {
    // A fresh config and error for each row, so a message left by an earlier refusal cannot
    // satisfy the check below.
    ServerConfig config;
    std::string error;
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(ParseServerArgs(c.args, config, error), c.ok) << joined << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty()) << joined;
    }
  }
}

TEST(ServerPlan, ReadsTablesAndRefusesBadLines) {
  ServerConfig config;
  config.tables = 3;
  std::string error;
  // One text covers a comment, a blank line, a CRLF ending and a table with no line of its own.
  ASSERT_TRUE(ParsePlan("# table seat0 seat1\n\n0 Alice Bob\r\n2 张三 李四\n", config, error)) << error;
  // The plan has an entry for each of the 3 tables, though only 0 and 2 are named in it.
  ASSERT_EQ(config.plan.size(), 3u);
  // An exact match, so the `\r` that ended this line must not have stayed in the second name.
  EXPECT_EQ(config.plan[0][1], "Bob");
  // Empty names stand for a table the plan does not mention.
  EXPECT_TRUE(config.plan[1][0].empty());
  // The plan text is UTF-8, but names are kept in GBK.
  EXPECT_EQ(config.plan[2][0], Utf8ToGbk("张三"));

  const char* bad[] = {
      "3 Alice Bob",          // no such table
      "x Alice Bob",          // not a number
      "0 Alice",              // one name
      "0 Alice Bob Carol",    // three
      "0 Alice Alice2",       // a prefix
      "0 Alice Bob\n0 C D",   // planned twice
      "0 A`b Bob",            // separator in a name
      "0 ThisNameIsMuchLongerThanThirtyOneBytes Bob",
  };
  for (const char* text : bad) {
    // A new config each time: a plan kept from another row could get table 0 refused as planned
    // twice and hide the reason under test.
    ServerConfig c;
    c.tables = 3;
    EXPECT_FALSE(ParsePlan(text, c, error)) << text;
    EXPECT_NE(error.find("plan line"), std::string::npos) << text;
  }
}

TEST(ServerPlan, AnythingButARegularFileIsRefused) {
  // A directory opens as a stream that reads nothing: it must not pass for
  // an empty plan, which would start the server with every seat open.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("cuevora-plan-" + std::to_string(getpid()));
  // The process id in the path keeps test runs going on at the same time out of each other's
  // directory.
  std::filesystem::create_directories(dir);
  std::string text, error;
  EXPECT_FALSE(ReadPlanFile(dir.string(), text, error));
  EXPECT_EQ(error, "is not a regular file");
  EXPECT_FALSE(ReadPlanFile((dir / "missing").string(), text, error));
  EXPECT_EQ(error, "cannot be opened");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read back.
  std::ofstream(dir / "plan.txt") << "0 Alice Bob\n";
  EXPECT_TRUE(ReadPlanFile((dir / "plan.txt").string(), text, error)) << error;
  EXPECT_EQ(text, "0 Alice Bob\n");
  std::filesystem::remove_all(dir);
}

TEST(ServerPorts, TheLogNamesTheLowestPortFirst) {
  const struct {
    std::vector<uint16_t> ports;
    const char* logged;
  } cases[] = {
      {{7000}, "port 7000"},
      {{7000, 7001, 7002}, "ports 7000..7002"},
      // Ephemeral ports (--port 0) come in whatever order the system gives.
      {{40123, 38211, 39000}, "ports 38211..40123 (not consecutive)"},
      {{33000, 32999}, "ports 32999..33000 (not consecutive)"},
  };
  // Order counts as well as adjacency: 33000 followed by 32999 is a pair of neighbours, yet is
  // logged as not consecutive.
  for (const auto& c : cases) EXPECT_EQ(GameServer::DescribePorts(c.ports), c.logged) << c.logged;
}

TEST(PhysicsThreads, RunInTheIdleClassOrNicerThanTheProcess) {
  // What the worker's thread runs at, seen from inside the job.
  auto policyOf = [](bool idleClass) {
    // Declared before the worker, and so destroyed after it, because the job holds the promise by
    // reference.
    std::promise<int> policy;
    PhysicsWorker worker(
        1,
        [&policy](const ShotJob&, const std::atomic<bool>&) {
          // Pid 0 means the calling thread, so the question has to be asked inside the job.
          policy.set_value(sched_getscheduler(0));
          return ShotSimulation{};
        },
        5, idleClass);
    worker.Submit(ShotJob{}, [](ShotSimulation&&) {});
    std::future<int> f = policy.get_future();
    // If the job has not run within 30 seconds the answer is -1, which equals neither policy, so
    // the test fails instead of hanging in `get()`.
    return f.wait_for(std::chrono::seconds(30)) == std::future_status::ready ? f.get() : -1;
  };
  EXPECT_EQ(policyOf(true), SCHED_IDLE);
  EXPECT_EQ(policyOf(false), SCHED_OTHER);
}

TEST(PlayerNames, RulesAndClashes) {
  // An empty string means the name is acceptable; any other result is the reason for refusing it.
  EXPECT_STREQ(NameProblem("Alice"), "");
  EXPECT_STREQ(NameProblem(Utf8ToGbk("球手")), "");
  // The last two are GBK cases: a lead byte with no second byte, and a pair whose second byte,
  // 0x60, is the backtick that separates record fields.
  for (std::string bad : {std::string(), std::string("a b"), std::string("a`b"), std::string(32, 'x'),
                          std::string("a\x01"), std::string("\xB0"), std::string("\xB0\x60")})
    EXPECT_STRNE(NameProblem(bad), "") << bad;
  // A prefix is enough for a clash; the names need not be equal.
  EXPECT_TRUE(NamesClash("Al", "Alice"));
  EXPECT_TRUE(NamesClash("Alice", "Alice"));
  EXPECT_FALSE(NamesClash("Alice", "Bob"));
}

TEST(PlayerRecords, SeatedWatcherAndStatistics) {
  PlayerRecord seated{"Alice", 1001, {120, 10, 6, 4, 0}, false, 3, 1, true};
  // The five statistics land in fields 3, 5, 8, 9 and 10, counting from 0. Field 4 is the watcher
  // mark: empty for a seated player, not "0", and "1" for the watcher below.
  EXPECT_EQ(FormatPlayerRecord(seated), "Alice`1001`0`120``10`0`0`6`4`0`0`3`1`1`0");
  PlayerRecord watcher{"Carol", 1003, {-50, 7, 0, 3, 4}, true, 5, 0, false};
  EXPECT_EQ(FormatPlayerRecord(watcher), "Carol`1003`0`-50`1`7`0`0`0`3`4`0`5`0`0`0");
  // Splitting it back gives the sixteen fields, the empty one in place.
  EXPECT_EQ(SplitText(FormatPlayerRecord(seated), '`').size(), 16u);
  // The statistics keep the order they have in the full record, but the id and the watcher mark
  // are left out.
  EXPECT_EQ(FormatStatsUpdate("Alice", {120, 10, 6, 4, 0}), "Alice`0`120`10`0`0`6`4`0");
}

TEST(TokenBuckets, BurstThenRefill) {
  // The start lies 296 ticks below 2^32, so start + 999 wraps to 703. Elapsed time comes out right
  // only as an unsigned difference.
  const uint32_t start = 4294967000u;  // across the wrap of the tick count
  TokenBucket bucket(5, 1000, start);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(bucket.Take(start));
  // A refused take must not restart the refill: the token is due one tick later, counted from the
  // start.
  EXPECT_FALSE(bucket.Take(start + 999));
  EXPECT_TRUE(bucket.Take(start + 1000));
  // One interval gives one token, and the line above has spent it.
  EXPECT_FALSE(bucket.Take(start + 1000));
  EXPECT_TRUE(bucket.Take(start + 100000));
}

TEST(ReportComparison, FindsDifferencesAndContradictions) {
  ShotSimulation server;
  // Ball 9 is the one off the table, in agreement with the potted list set below.
  for (int i = 0; i < 22; ++i) server.after[i] = BallPlacement{i * 30, 100, i != 9};
  server.outcome.firstHit = 7;
  server.outcome.pottedCount = 1;
  server.outcome.potted[0] = 9;
  ShotReport same;
  std::copy(std::begin(server.after), std::end(server.after), same.placements);
  same.outcome = server.outcome;
  same.outcome.potted[5] = 17;  // stale entries past the count do not count
  EXPECT_EQ(CompareReport(same, server).verdict, ReportVerdict::MATCHES);

  ShotReport moved = same;
  // There is no tolerance: ball 4 going from (120, 100) to (120, 101) is already a difference, and
  // the detail names the ball.
  moved.placements[4].y += 1;
  const ReportComparison c = CompareReport(moved, server);
  EXPECT_EQ(c.verdict, ReportVerdict::DIFFERS);
  EXPECT_NE(c.detail.find("ball 4"), std::string::npos);

  // From here on the reports contradict themselves, which ranks above merely differing from the
  // server: ball 9 potted twice, then ball 9 potted yet still on the table.
  ShotReport twice = same;
  twice.outcome.pottedCount = 2;
  twice.outcome.potted[1] = 9;
  EXPECT_EQ(CompareReport(twice, server).verdict, ReportVerdict::INCONSISTENT);
  ShotReport onTable = same;
  onTable.placements[9].onTable = 1;
  EXPECT_EQ(CompareReport(onTable, server).verdict, ReportVerdict::INCONSISTENT);
  ShotReport tooMany = same;
  // More than the 22 balls there are, so the count is a contradiction whatever the list holds.
  tooMany.outcome.pottedCount = 200;
  EXPECT_EQ(CompareReport(tooMany, server).verdict, ReportVerdict::INCONSISTENT);
}

}  // namespace
