/*
 * Turns the command line, an optional settings file and the plan text into a ServerConfig.
 * ParseServerArgs first checks the shape of all arguments and finds the file, then feeds the
 * file's entries and after them the command-line pairs through ApplySetting, so the later
 * command-line value overwrites the file's. Limits between settings are checked once both sources
 * are merged. ParsePlan is a separate, later step, because it needs the final table count. Both
 * parsers build their result in locals and hand it over only on success, so a failure leaves the
 * caller's configuration as it was.
 */
#include "server/ServerConfig.h"

#include <charconv>
#include <filesystem>
#include <iterator>
#include <sstream>

#include <asio/ip/address.hpp>

#include "platform/Gbk.h"
#include "server/ConfigFile.h"
#include "server/PlayerName.h"
#include "server/directory/DirectoryRecord.h"
#include "server/directory/RedisLink.h"

namespace {

// Accepts only a plain decimal number that fills the whole text: "12x" stops before the end and
// fails, a leading '+' or space is not parsed, and a number too big for long comes back as an
// error code. A number outside min..max has already been written to out when false is returned, so
// callers must use out only on true.
bool ParseInt(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

}  // namespace

// The limits and defaults are literal text here, repeated from ApplySetting and ServerConfig's
// initialisers; a change to one has to be made in the other too.
const char* ServerUsage() {
  return "usage: cuevora-server --port P [--tables N] [--plan FILE] [--bind ADDRESS] [--timeout-limit K]\n"
         "                      [--physics-threads T] [--physics-priority idle|low] [--per-address N]\n"
         "                      [--directory URL [directory options]] [--metrics ADDRESS:PORT]\n"
         "                      [--config FILE]\n"
         "  --port P           first table's port, 1..65535 (0: ephemeral ports)\n"
         "  --tables N         number of tables, 1..10000 (default 1); table i listens on P + i\n"
         "  --plan FILE        the players each table is kept for\n"
         "  --bind ADDRESS     local address to listen on (default 0.0.0.0)\n"
         "  --timeout-limit K  time-outs a player may take in a frame, 0..20 (default 3)\n"
         "  --physics-threads T  threads that re-simulate shots, 1..64 (default: one fewer than the cores)\n"
         "  --physics-priority idle|low  idle: physics only on time the network thread leaves, for a\n"
         "                     machine given to the server; low: niced (default)\n"
         "  --per-address N    connections one address may hold at a table, 1..32 (default 8)\n"
         "  --directory redis://HOST:PORT[/DB]  publish the tables and keep the tallies in Redis\n"
         "  --directory-password-file FILE  the Redis password (else CUEVORA_REDIS_PASSWORD, if set)\n"
         "  --server-name NAME   this server in the directory, [A-Za-z0-9._-] (default: the host name)\n"
         "  --public-host HOST   address players connect to (default: the bind address or host name)\n"
         "  --directory-ttl-ms MS  directory entries expire after MS, 1000..600000 (default 5000)\n"
         "  --metrics ADDRESS:PORT  serve Prometheus metrics at http://ADDRESS:PORT/metrics\n"
         "  --config FILE      read these settings from FILE, one 'key = value' a line (keys without --,\n"
         "                     '#' starts a comment line); the command line wins over the file\n";
}

namespace {

// Applies one setting. shown: how the setting is named in a message ("--port"
// on the command line, "port" in a file).
bool ApplySetting(const std::string& key, const std::string& value, const std::string& shown, ServerConfig& config,
                  bool& havePort, std::string& error) {
  long n = 0;
  // Sets the message and yields false, so that a failing branch can report and leave in one
  // return. The `error = ..., false` returns below do the same through the comma operator.
  auto range = [&](const char* limits) {
    error = shown + " must be " + limits + ", not '" + value + "'";
    return false;
  };
  if (key == "port") {
    if (!ParseInt(value, 0, 65535, n)) return range("0..65535");
    config.port = uint16_t(n);
    // Port 0 is both the default and a legal choice, so the value can't show whether a port was
    // given; this flag does.
    havePort = true;
  } else if (key == "tables") {
    if (!ParseInt(value, 1, ServerConfig::kMaxTables, n)) return range("1..10000");
    config.tables = int(n);
  } else if (key == "timeout-limit") {
    if (!ParseInt(value, 0, 20, n)) return range("0..20");
    config.timeoutLimit = int(n);
  } else if (key == "physics-threads") {
    if (!ParseInt(value, 1, 64, n)) return range("1..64");
    config.physicsThreads = int(n);
  } else if (key == "physics-priority") {
    if (value != "idle" && value != "low") return error = shown + " must be idle or low, not '" + value + "'", false;
    config.physicsIdle = value == "idle";
  } else if (key == "per-address") {
    if (!ParseInt(value, 1, 32, n)) return range("1..32");
    config.maxPerAddress = int(n);
  } else if (key == "plan") {
    config.planFile = value;
  } else if (key == "bind") {
    // The error-code overload reports a bad address without throwing. The parsed address is
    // dropped and the text itself is kept.
    asio::error_code ec;
    (void)asio::ip::make_address(value, ec);
    if (ec) return error = shown + " must be an IP address, not '" + value + "'", false;
    config.bindAddress = value;
  } else if (key == "directory") {
    // Parsed only to reject a bad URL at start-up; the configuration keeps the URL as text, and
    // target is discarded.
    directory::RedisTarget target;
    std::string why;
    if (!directory::ParseRedisUrl(value, target, why)) return error = shown + ": " + why, false;
    config.directoryUrl = value;
  } else if (key == "directory-password-file") {
    config.directoryPasswordFile = value;
  } else if (key == "server-name") {
    if (!directory::ValidServerName(value)) return error = shown + " must be 1..64 of A-Z a-z 0-9 . _ -", false;
    config.serverName = value;
  } else if (key == "public-host") {
    if (!directory::ValidHost(value)) return error = shown + " is not a host name or address", false;
    config.publicHost = value;
  } else if (key == "directory-ttl-ms") {
    if (!ParseInt(value, 1000, 600000, n)) return range("1000..600000");
    config.directoryTtlMs = int(n);
  } else if (key == "metrics") {
    if (!ParseListenAddress(value, config.metricsAddress, config.metricsPort))
      return error = shown + " must be ADDRESS:PORT (an IP address; [v6]:PORT), not '" + value + "'", false;
  } else {
    // The leading "--" tells a command-line option from a file key, so the message uses the word
    // that fits its source.
    error = "unknown " + std::string(shown.rfind("--", 0) == 0 ? "option" : "setting") + " '" + shown + "'";
    return false;
  }
  return true;
}

}  // namespace

// Each name must match a key that ApplySetting handles. "config" is left out, so a settings file
// can't name another one.
const std::vector<std::string>& ServerSettingNames() {
  static const std::vector<std::string> names = {
      "port",   "tables",    "plan",      "bind",        "timeout-limit", "physics-threads", "physics-priority", "per-address",
      "directory", "directory-password-file", "server-name", "public-host", "directory-ttl-ms", "metrics"};
  return names;
}

bool ParseListenAddress(const std::string& text, std::string& address, uint16_t& port) {
  // The last colon separates the port, since an IPv6 address has colons of its own: "[::1]:9100"
  // splits at index 5 into "[::1]" and "9100".
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    // At least one character must stand between the brackets. "[::1]" without a port is also
    // refused here: its last colon is at index 2, which leaves "[:" as the host.
    if (host.size() < 3 || host.back() != ']') return false;
    host = host.substr(1, host.size() - 2);
    asio::error_code ec;
    (void)asio::ip::make_address_v6(host, ec);
    if (ec) return false;
  } else {
    // An unbracketed host must be IPv4, so "::1:9100" fails here instead of being split by
    // guesswork.
    asio::error_code ec;
    (void)asio::ip::make_address_v4(host, ec);
    if (ec) return false;
  }
  long n = 0;
  if (!ParseInt(text.substr(colon + 1), 0, 65535, n)) return false;
  // The outputs are written only after address and port have both passed.
  address = host;
  port = uint16_t(n);
  return true;
}

bool ParseServerArgs(const std::vector<std::string>& args, ServerConfig& out, std::string& error) {
  ServerConfig config;
  bool havePort = false;
  // Every option takes a value: check the pairs, and find the file first,
  // since the command line is applied over it.
  for (size_t i = 0; i < args.size(); i += 2) {
    // Arguments are read strictly in pairs, so flags sit at even indices. The second loop relies
    // on this check for its substr(2) and args[i + 1].
    const std::string& flag = args[i];
    if (flag.rfind("--", 0) != 0) return error = "unexpected argument '" + flag + "'", false;
    if (i + 1 >= args.size()) return error = flag + " needs a value", false;
    if (flag == "--config") {
      // An empty configFile means "not seen yet", which is why an empty file name is refused just
      // below.
      if (!config.configFile.empty()) return error = "--config is given twice", false;
      config.configFile = args[i + 1];
      if (config.configFile.empty()) return error = "--config needs a file", false;
    }
  }
  if (!config.configFile.empty()) {
    std::vector<ConfigEntry> entries;
    std::string why;
    if (!ReadConfigFile(config.configFile, entries, why)) return error = config.configFile + ": " + why, false;
    for (const ConfigEntry& e : entries) {
      // A file names other files from where it lies, not from wherever the
      // service happens to start.
      std::string value = e.value;
      // With --config /etc/cuevora/server.conf, "plan = tables.txt" becomes
      // /etc/cuevora/tables.txt. Paths given on the command line are not rewritten and stay
      // relative to the working directory.
      if ((e.key == "plan" || e.key == "directory-password-file") && std::filesystem::path(value).is_relative())
        value = (std::filesystem::path(config.configFile).parent_path() / value).string();
      // The reason goes into why first, so that the file name and line can be put in front of it.
      if (!ApplySetting(e.key, value, e.key, config, havePort, why))
        return error = config.configFile + ": line " + std::to_string(e.line) + ": " + why, false;
    }
  }
  for (size_t i = 0; i < args.size(); i += 2) {
    if (args[i] == "--config") continue;
    if (!ApplySetting(args[i].substr(2), args[i + 1], args[i], config, havePort, error)) return false;
  }
  if (!havePort)
    return error = config.configFile.empty() ? "--port is required" : "--port is required (or 'port' in the file)",
           false;
  // Checked after merging, because port and tables may come from different sources. Port 65000
  // with 536 tables ends exactly at 65535 and passes; 537 tables fail. Port 0 is exempt, as its
  // tables don't use consecutive ports.
  if (config.port != 0 && long(config.port) + config.tables - 1 > 65535)
    return error = "the tables' ports would run past 65535", false;
  out = std::move(config);
  return true;
}

bool ParsePlan(const std::string& text, ServerConfig& config, std::string& error) {
  // Sized by config.tables, which must already be final. Tables the plan doesn't mention keep two
  // empty names and so stay open.
  std::vector<std::array<std::string, 2>> plan(size_t(config.tables));
  std::vector<bool> seen(size_t(config.tables), false);
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    // getline removes only the '\n', so a file with CRLF line ends leaves a '\r' behind.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string tableText, name0, name1, extra;
    // Extraction fails on a blank line; when it succeeds tableText has at least one character, so
    // reading [0] is valid.
    if (!(fields >> tableText) || tableText[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "plan line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    long table = 0;
    if (!ParseInt(tableText, 0, config.tables - 1, table))
      return fail("table '" + tableText + "' is not 0.." + std::to_string(config.tables - 1));
    // Fields are split at white space, so a planned name can't contain a space: "0 Mary Ann Bob"
    // fails below as more than two names.
    if (!(fields >> name0 >> name1)) return fail("needs a table number and two names");
    if (fields >> extra) return fail("more than two names");
    if (seen[size_t(table)]) return fail("table " + tableText + " is planned twice");
    seen[size_t(table)] = true;
    // Converted before the checks, so that NameProblem and NamesClash judge the GBK bytes that are
    // stored in the plan.
    std::string names[2] = {Utf8ToGbk(name0), Utf8ToGbk(name1)};
    for (const std::string& n : names) {
      // The conversion turns what GBK cannot hold into '?': refuse rather
      // than seat a player under a name it cannot send.
      if (n.find('?') != std::string::npos && (name0 + name1).find('?') == std::string::npos)
        return fail("a name has characters GBK cannot hold");
      if (const char* problem = NameProblem(n); *problem) return fail(problem);
    }
    // Only the two names of one line are compared; the same name may be planned at several tables.
    if (NamesClash(names[0], names[1])) return fail("the names are equal or one begins with the other");
    plan[size_t(table)] = {names[0], names[1]};
  }
  config.plan = std::move(plan);
  return true;
}

bool ReadPlanFile(const std::string& path, std::string& text, std::string& error) {
  return ReadTextFile(path, 1 << 20, text, error);
}
