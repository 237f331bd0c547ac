/*
 * Turns the command line into a BotOptions in one pass from left to right, then checks that the
 * options given fit together. Each value is checked as it is read, and the first problem ends the
 * parse with its text in error. Some options double as their own "already given" marks, so the
 * parser must be handed a BotOptions with its default values. After a failure the options may be
 * partly filled and are not meant to be used.
 */
#include "tools/bot/BotOptions.h"

#include <cctype>
#include <charconv>

#include "platform/Gbk.h"

// The ranges in this text are written out by hand; a limit changed in the parser or in
// BotOptions.h has to be changed here and in the error texts too.
const char* const kBotUsage =
    "usage: cuevora-bot --server HOST:PORT --name NAME [--fast] [--record DIR] [--skill 0..10] [--seed N]\n"
    "       cuevora-bot --league FRAMES [--skill A] [--versus B] [--seed N] [--threads N]\n"
    "\n"
    "Joins the table served at HOST:PORT as NAME, plays one frame of snooker and\n"
    "prints one line when it ends:\n"
    "  result WINNER_SEAT SCORE0 SCORE1 END_KIND   (end kind 0 win, 1 escape, 2 give-up)\n"
    "\n"
    "  --server HOST:PORT  IPv4 address or host name, and the table's port 1..65535\n"
    "  --name NAME         the player's name: at most 31 bytes once in GBK, no spaces\n"
    "                      and no backtick\n"
    "  --fast              play at once instead of at a player's pace\n"
    "  --record DIR        write the frame as a replay file (.cvr) into DIR\n"
    "  --skill 0..10       how accurately the chosen shots are played and how much\n"
    "                      thought goes into them (default 7; 0-2 入门, 3-5 业余,\n"
    "                      6-8 高手, 9-10 大师)\n"
    "  --seed N            repeat the same errors from run to run\n"
    "  --league FRAMES     play 1..10000 frames between two computer players in this\n"
    "                      process, without a server, and print each one's figures\n"
    "  --versus 0..10      the second player's level in a league (default: --skill)\n"
    "  --threads 1..64     threads for the trial shots (default: the machine's cores,\n"
    "                      up to 8); the choices are the same for any number\n"
    "  --help              this text\n"
    "\n"
    "Exit status: 0 the frame was played to its end, 1 the connection or the server\n"
    "failed, 2 bad command line.\n";

namespace {

// The whole text must be one number: "7x", " 7", "+7" and the empty string all fail, as does a
// value too large for T. On "7x" from_chars has already stored 7 in out, so out may be changed
// even when the result is false.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  const char* first = text.data();
  const char* last = first + text.size();
  const auto result = std::from_chars(first, last, out);
  return !text.empty() && result.ec == std::errc() && result.ptr == last;
}

// Checks the spelling only and looks nothing up. A colon is refused, which rules out IPv6
// addresses, and so is an underscore.
bool ValidHost(const std::string& host) {
  if (host.empty() || host.size() > 253) return false;
  for (const char c : host) {
    // The cast matters: isalnum is undefined for a negative char, which bytes above 0x7F can be.
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') return false;
  }
  return host.front() != '-' && host.front() != '.';
}

// Returns false so that the parser can set the error and leave in a single statement.
bool Fail(std::string& error, std::string text) {
  error = std::move(text);
  return false;
}

}  // namespace

// Looks at bytes, not characters, so a two-byte GBK character whose second byte is 0x60 counts as
// a backtick. The length is in bytes too: 15 two-byte characters fit, 16 do not.
std::string CheckPlayerName(const std::string& gbk) {
  if (gbk.empty()) return "the name is empty";
  if (gbk.size() > kBotMaxNameBytes) return "the name is longer than 31 bytes in GBK";
  for (const char c : gbk) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '`') return "the name contains a backtick";
    if (byte == ' ') return "the name contains a space";
    if (byte < 0x20 || byte == 0x7F) return "the name contains a control character";
  }
  return {};
}

bool ParseBotArguments(const std::vector<std::string>& args, BotOptions& options, std::string& error) {
  bool haveServer = false, haveName = false, haveSkill = false, haveRecord = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A new option with a value needs its name here and a branch of its own below; without the
    // branch it would land in the final else and be read as a seed.
    const bool takesValue = arg == "--server" || arg == "--name" || arg == "--record" || arg == "--skill" ||
                            arg == "--seed" || arg == "--league" || arg == "--versus" || arg == "--threads";
    // Help ends the parse at once and skips the checks for required options, but a mistake further
    // left has already been reported by then.
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return true;
    }
    if (arg == "--fast") {
      options.fast = true;
      continue;
    }
    if (!takesValue) {
      error = "unknown argument '" + arg + "'";
      return false;
    }
    if (i + 1 >= args.size()) {
      error = arg + " needs a value";
      return false;
    }
    // The next argument is taken as it stands, even if it looks like an option: "--record --fast"
    // records into a folder named "--fast".
    const std::string& value = args[++i];
    if (arg == "--server") {
      if (haveServer) return Fail(error, "--server given twice");
      haveServer = true;
      // Splitting at the last colon leaves any earlier one in the host part, where ValidHost
      // refuses it.
      const size_t colon = value.rfind(':');
      if (colon == std::string::npos) return Fail(error, "--server needs HOST:PORT");
      options.host = value.substr(0, colon);
      if (!ValidHost(options.host)) return Fail(error, "--server: '" + options.host + "' is not a host name or IPv4 address");
      // Parsed in 32 bits so that 70000 is seen and refused instead of being cut to 4464 by the
      // 16-bit port field.
      uint32_t port = 0;
      if (!ParseNumber(value.substr(colon + 1), port) || port < 1 || port > 65535) {
        return Fail(error, "--server: the port must be a number from 1 to 65535");
      }
      options.port = uint16_t(port);
    } else if (arg == "--name") {
      if (haveName) return Fail(error, "--name given twice");
      haveName = true;
      // The command line is UTF-8; the table speaks GBK. A name that does not
      // come back the same holds characters GBK cannot write.
      options.nameGbk = Utf8ToGbk(value);
      if (GbkToUtf8(options.nameGbk) != value) return Fail(error, "--name: the name cannot be written in GBK");
      const std::string why = CheckPlayerName(options.nameGbk);
      if (!why.empty()) return Fail(error, "--name: " + why);
    } else if (arg == "--record") {
      if (haveRecord) return Fail(error, "--record given twice");
      haveRecord = true;
      if (value.empty()) return Fail(error, "--record needs a folder");
      options.recordDir = value;
    } else if (arg == "--skill") {
      if (haveSkill) return Fail(error, "--skill given twice");
      // A separate flag is needed because the default, 7, is also a valid choice.
      haveSkill = true;
      if (!ParseNumber(value, options.skill) || options.skill < 0 || options.skill > 10) {
        return Fail(error, "--skill must be a whole number from 0 to 10");
      }
    } else if (arg == "--league") {
      // 0 stands for "not given", which works because a valid count is at least 1. A failed parse
      // puts the 0 back.
      if (options.leagueFrames > 0) return Fail(error, "--league given twice");
      if (!ParseNumber(value, options.leagueFrames) || options.leagueFrames < 1 ||
          options.leagueFrames > kBotMaxLeagueFrames) {
        options.leagueFrames = 0;
        return Fail(error, "--league must be a whole number of frames from 1 to 10000");
      }
    } else if (arg == "--versus") {
      // 0 is a valid level here, so -1 marks the option as not given.
      if (options.versus >= 0) return Fail(error, "--versus given twice");
      if (!ParseNumber(value, options.versus) || options.versus < 0 || options.versus > 10) {
        options.versus = -1;
        return Fail(error, "--versus must be a whole number from 0 to 10");
      }
    } else if (arg == "--threads") {
      if (options.threads > 0) return Fail(error, "--threads given twice");
      if (!ParseNumber(value, options.threads) || options.threads < 1 || options.threads > 64) {
        options.threads = 0;
        return Fail(error, "--threads must be a whole number from 1 to 64");
      }
    } else {
      if (options.seedGiven) return Fail(error, "--seed given twice");
      if (!ParseNumber(value, options.seed)) return Fail(error, "--seed must be a whole number from 0 to 4294967295");
      options.seedGiven = true;
    }
  }
  // These checks wait until the loop is over so that the options may come in any order.
  if (options.leagueFrames > 0) {
    if (haveServer || haveName || haveRecord) return Fail(error, "--league plays without a table: no --server, --name or --record");
    return true;
  }
  if (options.versus >= 0) return Fail(error, "--versus is for --league");
  if (!haveServer) return Fail(error, "--server HOST:PORT is required");
  if (!haveName) return Fail(error, "--name NAME is required");
  return true;
}
