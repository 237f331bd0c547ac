/*
 * Turns the command line into a LobbyConfig, or into one error text for the caller to show.
 * Arguments are taken in pairs of flag and value, so a repeated flag keeps its last value. Numbers
 * are checked as they are met, while the URL, password and listen address wait until the loop
 * ends, so the flags may come in any order. The result is built in a local copy, and a failed
 * parse leaves the caller's config as it was.
 */
#include "lobby/LobbyConfig.h"

#include <charconv>

namespace {

// The whole text must be one decimal number: "80x" stops at the x and fails, and so does a leading
// space or plus sign. The range is tested after out is written, so out means something only when
// this returns true.
bool ParseInt(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out >= min && out <= max;
}

}  // namespace

const char* LobbyUsage() {
  return "usage: cuevora-lobby --directory redis://HOST:PORT[/DB] --listen ADDRESS:PORT [options]\n"
         "  --directory URL      the Redis holding the table directory (read only)\n"
         "  --listen ADDR:PORT   where the page and /api/tables are served ([IPv6]:PORT; port 0: any)\n"
         "  --directory-password-file FILE  the Redis password (else CUEVORA_REDIS_PASSWORD, if set)\n"
         "  --refresh-ms MS      how often the directory is read, 100..60000 (default 1000)\n"
         "  --rate N             requests a second per client address, 0..100000, 0: no limit (default 20)\n"
         "  --max-connections N  open connections at most, 1..100000 (default 1024)\n"
         "  --request-timeout-ms MS  time for a request head to arrive, 100..60000 (default 5000)\n";
}

bool ParseLobbyArgs(const std::vector<std::string>& args, LobbyConfig& out, std::string& error) {
  LobbyConfig config;
  std::string url, passwordFile, listen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // A flag in last place has no partner to read. The comma expression sets the error and still
    // returns false.
    if (i + 1 >= args.size())
      return error = flag.rfind("--", 0) == 0 ? flag + " needs a value" : "unexpected argument '" + flag + "'", false;
    const std::string& value = args[++i];
    long n = 0;
    if (flag == "--directory") {
      url = value;
    } else if (flag == "--listen") {
      listen = value;
    } else if (flag == "--directory-password-file") {
      passwordFile = value;
    } else if (flag == "--refresh-ms") {
      if (!ParseInt(value, 100, 60000, n)) return error = "--refresh-ms must be 100..60000", false;
      config.refreshMs = int(n);
    } else if (flag == "--rate") {
      if (!ParseInt(value, 0, 100000, n)) return error = "--rate must be 0..100000", false;
      config.ratePerSecond = double(n);
    } else if (flag == "--max-connections") {
      if (!ParseInt(value, 1, 100000, n)) return error = "--max-connections must be 1..100000", false;
      config.maxConnections = size_t(n);
    } else if (flag == "--request-timeout-ms") {
      if (!ParseInt(value, 100, 60000, n)) return error = "--request-timeout-ms must be 100..60000", false;
      config.requestTimeoutMs = int(n);
    } else {
      return error = "unknown option '" + flag + "'", false;
    }
  }
  if (url.empty()) return error = "--directory is required", false;
  if (listen.empty()) return error = "--listen is required", false;
  if (!directory::ParseRedisUrl(url, config.directory, error)) return false;
  // Both directory calls work on the same config.directory. passwordFile is empty here when its
  // flag was not given.
  if (!directory::LoadRedisPassword(passwordFile, config.directory, error)) return false;
  std::string address, port;
  if (listen.size() > 300) return error = "--listen is too long", false;
  if (!listen.empty() && listen[0] == '[') {
    // "[::1]:8080" has its bracket at 4, so the address is the 3 characters from 1 and the port
    // starts at 6. The size test comes before the colon test, to keep that index inside the text.
    const size_t close = listen.find(']');
    if (close == std::string::npos || close + 1 >= listen.size() || listen[close + 1] != ':')
      return error = "--listen needs [IPv6]:PORT", false;
    address = listen.substr(1, close - 1);
    port = listen.substr(close + 2);
  } else {
    // The last colon splits the text, so an unbracketed "::1:8080" gives address "::1" and port
    // 8080. An empty port is refused by ParseInt below.
    const size_t colon = listen.rfind(':');
    if (colon == std::string::npos) return error = "--listen needs ADDRESS:PORT", false;
    address = listen.substr(0, colon);
    port = listen.substr(colon + 1);
  }
  long p = 0;
  if (!ParseInt(port, 0, 65535, p)) return error = "--listen port must be 0..65535", false;
  config.listenAddress = address;
  config.listenPort = uint16_t(p);
  out = std::move(config);
  return true;
}
