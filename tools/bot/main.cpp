// cuevora-bot: a computer player that joins a table and plays one frame,
// or a league of frames between two computer players in this process.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/MessageQueue.h"
#include "tools/bot/BotOptions.h"
#include "tools/bot/BotPlayer.h"
#include "tools/bot/League.h"

// Exit status is 2 for arguments that do not parse, 1 when the bot's game failed, and 0 otherwise.
// Records that could not be written only cause a warning, since the frame itself was played.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  BotOptions options;
  std::string error;
  if (!ParseBotArguments(args, options, error)) {
    std::fprintf(stderr, "cuevora-bot: %s\n\n%s", error.c_str(), kBotUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kBotUsage, stdout);
    return 0;
  }
  // Drawn before the two modes part, so the league and the single bot both get a seed.
  if (!options.seedGiven) options.seed = std::random_device{}();
  const int threads = options.threads > 0 ? options.threads : DefaultPlannerThreads();
  if (options.leagueFrames > 0) {
    LeagueOptions league;
    league.frames = options.leagueFrames;
    league.skill[0] = options.skill;
    // A negative versus means no second level was chosen, and both players then use the first
    // one's.
    league.skill[1] = options.versus >= 0 ? options.versus : options.skill;
    league.seed = options.seed;
    league.threads = threads;
    std::printf("seed %u, %d thread%s\n", options.seed, threads, threads == 1 ? "" : "s");
    std::fputs(FormatLeague(PlayLeague(league)).c_str(), stdout);
    return 0;
  }
  options.threads = threads;

  // Declared before the bot that is built on it, so the queue is destroyed last.
  MessageQueue queue;
  BotPlayer bot(queue, options);
  // When connecting fails the queue is never run, as nothing would make Done true; control goes
  // straight to the failure check.
  if (bot.Connect()) queue.RunUntil([&] { return bot.Done(); });
  if (bot.Failed()) {
    std::fprintf(stderr, "cuevora-bot: %s\n", bot.Error().c_str());
    return 1;
  }
  if (bot.Recorder().WriteFailed()) {
    std::fprintf(stderr, "cuevora-bot: some records could not be written to %s\n", bot.Recorder().Path().c_str());
  }
  std::printf("%s\n", bot.ResultLine().c_str());
  return 0;
}
