// The league's command line: in-process frames need no table, and every
// number is bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/bot/BotOptions.h"

namespace {

TEST(LeagueOptions, AcceptsALeagueWithoutATable) {
  BotOptions o;
  std::string error;
  // No --server is given, yet parsing must succeed: --league alone is enough to say what to run.
  ASSERT_TRUE(ParseBotArguments({"--league", "3", "--skill", "10", "--versus", "1", "--seed", "5", "--threads", "2"},
                                o, error))
      << error;
  EXPECT_EQ(o.leagueFrames, 3);
  EXPECT_EQ(o.skill, 10);
  EXPECT_EQ(o.versus, 1);
  EXPECT_EQ(o.seed, 5u);
  EXPECT_EQ(o.threads, 2);
}

// Each list must fail and also leave a reason in `error`. The last one has no --league, which
// shows --versus being refused together with a server.
TEST(LeagueOptions, RefusesBadLeagueArguments) {
  const std::vector<std::vector<std::string>> bad = {
      {"--league", "0"},
      {"--league", "10001"},
      {"--league", "-1"},
      {"--league", "2", "--league", "3"},
      {"--league", "2", "--versus", "11"},
      {"--league", "2", "--threads", "0"},
      {"--league", "2", "--threads", "65"},
      {"--league", "2", "--server", "127.0.0.1:7310"},
      {"--league", "2", "--record", "out"},
      {"--server", "127.0.0.1:7310", "--name", "Robo", "--versus", "3"},
  };
  for (const auto& args : bad) {
    // Fresh options for each case, so nothing parsed earlier can cause the refusal. The failure
    // text reads args[0] and args[1], so every list needs two entries or more.
    BotOptions o;
    std::string error;
    EXPECT_FALSE(ParseBotArguments(args, o, error)) << args[0] << " " << args[1];
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
