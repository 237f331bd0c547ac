#pragma once
// The command line of cuevora-bot.
#include <cstdint>
#include <string>
#include <vector>

extern const char* const kBotUsage;

struct BotOptions {
  bool help = false;          // --help: print the usage and stop
  std::string host;           // --server HOST:PORT, host part (IPv4 text or a host name)
  uint16_t port = 0;          // port part, 1..65535
  std::string nameGbk;        // --name, converted to GBK: 1..31 bytes
  bool fast = false;          // --fast: no real-time pacing
  std::string recordDir;      // --record DIR: replay files go there (empty: no recording)
  int skill = 7;              // --skill 0..10
  uint32_t seed = 0;          // --seed N: repeatable errors (default: from the clock)
  bool seedGiven = false;
  int leagueFrames = 0;       // --league FRAMES: play frames in-process instead (0: join a table)
  int versus = -1;            // --versus 0..10: the other player's level in a league (default: --skill)
  int threads = 0;            // --threads 1..64: threads for the trials (0: as many as the machine has, up to 8)
};

constexpr int kBotMaxLeagueFrames = 10000;

// Longest name in GBK bytes: a player record holds 31 bytes and a terminator.
constexpr size_t kBotMaxNameBytes = 31;

// Parses args (without the program name). False with a one-line error for
// anything missing, repeated, unknown or out of range.
bool ParseBotArguments(const std::vector<std::string>& args, BotOptions& options, std::string& error);

// The name rules of a table: 1..31 GBK bytes, no backtick (the record
// separator, also as the second byte of a character), no space (the client's
// command line splits on spaces), no control character. Empty when valid,
// else the reason.
std::string CheckPlayerName(const std::string& gbk);
