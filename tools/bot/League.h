#pragma once
// Frames between two computer players in one process: the client's physics
// plays every shot and the server's referee rules it, as at a table, without
// the network. It counts what shows a player's strength, per player.
#include <cstdint>
#include <string>
#include <vector>

struct LeagueOptions {
  int frames = 1;
  int skill[2] = {10, 10};  // the two players' levels
  uint32_t seed = 1;        // the same seed plays the same frames
  int threads = 1;          // for each player's trials under error
  int maxShotsPerFrame = 600;  // a frame still open after this many shots goes to the higher score
};

struct LeaguePlayerStats {
  int skill = 0;
  int framesWon = 0;
  int breaks = 0;            // visits that scored
  int64_t breakPoints = 0;   // their points
  int highestBreak = 0;
  int breaksOver50 = 0;
  int centuries = 0;
  int potsTried = 0;         // shots chosen as pots
  int potsMade = 0;          // of those, the ones that potted a ball on without a foul
  int safeties = 0;          // other shots that handed the table over without a foul
  int safetiesNoPot = 0;     // of those, the ones that left the opponent no pot
  int fouls = 0;
  int shots = 0;
  std::vector<double> thinkSeconds;  // per shot

  double MeanBreak() const { return breaks == 0 ? 0.0 : double(breakPoints) / breaks; }
  double MeanThink() const;
  double ThinkPercentile(double p) const;
};

struct LeagueResult {
  LeaguePlayerStats players[2];
  int frames = 0;
  int unfinished = 0;  // frames stopped at the shot bound
};

// Plays options.frames frames, the breaker alternating, and gathers the
// figures. Everything but the thinking times follows from the seed.
LeagueResult PlayLeague(const LeagueOptions& options);

// The figures as a table, one line per player.
std::string FormatLeague(const LeagueResult& result);
