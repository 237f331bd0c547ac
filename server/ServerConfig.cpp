#include "server/ServerConfig.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Gbk.h"
#include "server/PlayerName.h"
#include "server/directory/DirectoryRecord.h"

namespace {

bool ParseInt(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= min && out <= max;
}

}  // namespace

const char* ServerUsage() {
  return "usage: cuevora-server --port P [--tables N] [--plan FILE] [--bind ADDRESS] [--timeout-limit K]\n"
         "                      [--physics-threads T] [--per-address N]\n"
         "                      [--directory URL [directory options]]\n"
         "  --port P           first table's port, 1..65535 (0: ephemeral ports)\n"
         "  --tables N         number of tables, 1..10000 (default 1); table i listens on P + i\n"
         "  --plan FILE        the players each table is kept for\n"
         "  --bind ADDRESS     local address to listen on (default 0.0.0.0)\n"
         "  --timeout-limit K  time-outs a player may take in a frame, 0..20 (default 3)\n"
         "  --physics-threads T  threads that re-simulate shots, 1..64 (default: one fewer than the cores)\n"
         "  --per-address N    connections one address may hold at a table, 1..32 (default 8)\n"
         "  --directory redis://HOST:PORT[/DB]  publish the tables and keep the tallies in Redis\n"
         "  --directory-password-file FILE  the Redis password (else CUEVORA_REDIS_PASSWORD, if set)\n"
         "  --server-name NAME   this server in the directory, [A-Za-z0-9._-] (default: the host name)\n"
         "  --public-host HOST   address players connect to (default: the bind address or host name)\n"
         "  --directory-ttl-ms MS  directory entries expire after MS, 1000..600000 (default 5000)\n";
}

bool ParseServerArgs(const std::vector<std::string>& args, ServerConfig& out, std::string& error) {
  ServerConfig config;
  bool havePort = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (i + 1 >= args.size()) {
      error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unexpected argument '" + flag + "'";
      return false;
    }
    const std::string& value = args[++i];
    long n = 0;
    if (flag == "--port") {
      if (!ParseInt(value, 0, 65535, n)) return error = "--port must be 0..65535, not '" + value + "'", false;
      config.port = uint16_t(n);
      havePort = true;
    } else if (flag == "--tables") {
      if (!ParseInt(value, 1, ServerConfig::kMaxTables, n))
        return error = "--tables must be 1..10000, not '" + value + "'", false;
      config.tables = int(n);
    } else if (flag == "--timeout-limit") {
      if (!ParseInt(value, 0, 20, n)) return error = "--timeout-limit must be 0..20, not '" + value + "'", false;
      config.timeoutLimit = int(n);
    } else if (flag == "--physics-threads") {
      if (!ParseInt(value, 1, 64, n)) return error = "--physics-threads must be 1..64, not '" + value + "'", false;
      config.physicsThreads = int(n);
    } else if (flag == "--per-address") {
      if (!ParseInt(value, 1, 32, n)) return error = "--per-address must be 1..32, not '" + value + "'", false;
      config.maxPerAddress = int(n);
    } else if (flag == "--plan") {
      config.planFile = value;
    } else if (flag == "--bind") {
      config.bindAddress = value;
    } else if (flag == "--directory") {
      config.directoryUrl = value;
    } else if (flag == "--directory-password-file") {
      config.directoryPasswordFile = value;
    } else if (flag == "--server-name") {
      if (!directory::ValidServerName(value))
        return error = "--server-name must be 1..64 of A-Z a-z 0-9 . _ -", false;
      config.serverName = value;
    } else if (flag == "--public-host") {
      if (!directory::ValidHost(value)) return error = "--public-host is not a host name or address", false;
      config.publicHost = value;
    } else if (flag == "--directory-ttl-ms") {
      if (!ParseInt(value, 1000, 600000, n)) return error = "--directory-ttl-ms must be 1000..600000", false;
      config.directoryTtlMs = int(n);
    } else {
      error = "unknown option '" + flag + "'";
      return false;
    }
  }
  if (!havePort) return error = "--port is required", false;
  if (config.port != 0 && long(config.port) + config.tables - 1 > 65535)
    return error = "the tables' ports would run past 65535", false;
  out = std::move(config);
  return true;
}

bool ParsePlan(const std::string& text, ServerConfig& config, std::string& error) {
  std::vector<std::array<std::string, 2>> plan(size_t(config.tables));
  std::vector<bool> seen(size_t(config.tables), false);
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream fields(line);
    std::string tableText, name0, name1, extra;
    if (!(fields >> tableText) || tableText[0] == '#') continue;
    auto fail = [&](const std::string& why) {
      error = "plan line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    long table = 0;
    if (!ParseInt(tableText, 0, config.tables - 1, table))
      return fail("table '" + tableText + "' is not 0.." + std::to_string(config.tables - 1));
    if (!(fields >> name0 >> name1)) return fail("needs a table number and two names");
    if (fields >> extra) return fail("more than two names");
    if (seen[size_t(table)]) return fail("table " + tableText + " is planned twice");
    seen[size_t(table)] = true;
    std::string names[2] = {Utf8ToGbk(name0), Utf8ToGbk(name1)};
    for (const std::string& n : names) {
      // The conversion turns what GBK cannot hold into '?': refuse rather
      // than seat a player under a name it cannot send.
      if (n.find('?') != std::string::npos && (name0 + name1).find('?') == std::string::npos)
        return fail("a name has characters GBK cannot hold");
      if (const char* problem = NameProblem(n); *problem) return fail(problem);
    }
    if (NamesClash(names[0], names[1])) return fail("the names are equal or one begins with the other");
    plan[size_t(table)] = {names[0], names[1]};
  }
  config.plan = std::move(plan);
  return true;
}

bool ReadPlanFile(const std::string& path, std::string& text, std::string& error) {
  constexpr size_t kMaxPlanBytes = 1 << 20;
  // A directory opens as a stream that reads nothing, which would pass for
  // an empty plan.
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return error = "is not a regular file", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot be opened", false;
  std::string data;
  char chunk[4096];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, size_t(in.gcount()));
    if (data.size() > kMaxPlanBytes) return error = "larger than 1 MiB", false;
  }
  if (in.bad()) return error = "cannot be read", false;
  if (data.find('\0') != std::string::npos) return error = "is not a text file", false;
  text = std::move(data);
  return true;
}
