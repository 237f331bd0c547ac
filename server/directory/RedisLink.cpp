/*
 * Reads the directory address and password into a target, then runs one blocking hiredis
 * connection to it. Commands are queued and their replies read back in the same order; a single
 * command is simply a queue of one. Any failure to get a reply closes the link, after which
 * queuing does nothing and reading returns null until Connect succeeds again.
 */
#include "server/directory/RedisLink.h"

#include <charconv>
#include <cstdlib>
#include <fstream>

#include "server/directory/DirectoryRecord.h"

namespace directory {

namespace {

// The number may already be in the output when the range check fails, so callers use it only after
// a true result.
bool ParseNumber(const std::string& text, long min, long max, long& out) {
  if (text.empty()) return false;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size() && out >= min && out <= max;
}

}  // namespace

// Works on a local target and assigns it at the end, so a refused address leaves the caller's
// target untouched.
bool ParseRedisUrl(const std::string& url, RedisTarget& out, std::string& error) {
  static const std::string kScheme = "redis://";
  if (url.size() > 300 || url.compare(0, kScheme.size(), kScheme) != 0)
    return error = "the directory address must be redis://HOST:PORT[/DB]", false;
  std::string rest = url.substr(kScheme.size());
  if (rest.find('@') != std::string::npos)
    return error = "no password in the directory address: use --directory-password-file or CUEVORA_REDIS_PASSWORD",
           false;
  RedisTarget target;
  const size_t slash = rest.find('/');
  if (slash != std::string::npos) {
    long db = 0;
    const std::string dbText = rest.substr(slash + 1);
    if (!dbText.empty()) {
      if (!ParseNumber(dbText, 0, 9999, db)) return error = "the database number must be 0..9999", false;
      target.db = int(db);
    }
    // Drops the database part so that the port text below ends at the port.
    rest.resize(slash);
  }
  std::string host, portText;
  // Brackets keep the colons of an IPv6 address apart from the one before the port: "[::1]:6379"
  // has its ']' at 4, giving host "::1" and port text from 6 on.
  if (!rest.empty() && rest[0] == '[') {
    const size_t close = rest.find(']');
    if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
      return error = "the directory address needs [IPv6]:PORT", false;
    host = rest.substr(1, close - 1);
    portText = rest.substr(close + 2);
  } else {
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos) return error = "the directory address needs a port", false;
    host = rest.substr(0, colon);
    portText = rest.substr(colon + 1);
  }
  long port = 0;
  if (!ValidHost(host)) return error = "the directory host is not a valid name or address", false;
  if (!ParseNumber(portText, 1, 65535, port)) return error = "the directory port must be 1..65535", false;
  target.host = host;
  target.port = uint16_t(port);
  // Carries over a password the caller had already set, which the assignment below would otherwise
  // wipe.
  target.password = std::move(out.password);
  out = std::move(target);
  return true;
}

// A named file wins and the environment is then not consulted. Having neither is no error: the
// target keeps the password it has.
bool LoadRedisPassword(const std::string& passwordFile, RedisTarget& target, std::string& error) {
  constexpr size_t kMaxPassword = 1024;
  if (passwordFile.empty()) {
    const char* env = std::getenv("CUEVORA_REDIS_PASSWORD");
    if (!env) return true;
    target.password = env;
    if (target.password.size() > kMaxPassword) return error = "CUEVORA_REDIS_PASSWORD is longer than 1 KiB", false;
    return true;
  }
  std::ifstream in(passwordFile, std::ios::binary);
  if (!in) return error = "the password file cannot be opened", false;
  // Two bytes over the limit: one for a newline, one to show that the file goes on. 1025 bytes
  // pass this check, 1026 do not.
  std::string text(kMaxPassword + 2, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxPassword + 1) return error = "the password file is longer than 1 KiB", false;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  // Comes after the newline is removed, so a CRLF ending goes as a whole.
  if (!text.empty() && text.back() == '\r') text.pop_back();
  if (text.size() > kMaxPassword || text.find('\n') != std::string::npos)
    return error = "the password file must hold one line of at most 1 KiB", false;
  target.password = std::move(text);
  return true;
}

bool RedisLink::Connect(const RedisTarget& target, int timeoutMs, std::string& error) {
  Disconnect();
  // Splits milliseconds into seconds and microseconds: 2500 becomes 2 s and 500000 us.
  timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  context_ = redisConnectWithTimeout(target.host.c_str(), target.port, timeout);
  if (!context_ || context_->err) {
    // The message lives inside the context, so it is copied before Disconnect frees it. A null
    // context means hiredis could not allocate one.
    error = context_ ? context_->errstr : "out of memory";
    Disconnect();
    return false;
  }
  // The time-out given above covers connecting only; this one covers the reads and writes that
  // follow.
  redisSetTimeout(context_, timeout);
  auto expectOk = [&](const std::vector<std::string>& args, const char* what) {
    Reply r = Command(args);
    // A null reply has already closed the link in NextReply, whereas an error reply leaves it open
    // and is closed below.
    if (!r) return error = std::string(what) + ": " + error_, false;
    if (r->type == REDIS_REPLY_ERROR) {
      // The server's own words, not the password.
      error = std::string(what) + " refused: " + std::string(r->str, r->len);
      Disconnect();
      return false;
    }
    return true;
  };
  // AUTH goes first, since a server that demands a password refuses SELECT before it.
  if (!target.password.empty() && !expectOk({"AUTH", target.password}, "AUTH")) return false;
  if (target.db != 0 && !expectOk({"SELECT", std::to_string(target.db)}, "SELECT")) return false;
  return true;
}

// Clearing the pointer makes a second call harmless and turns Connected false.
void RedisLink::Disconnect() {
  if (context_) redisFree(context_);
  context_ = nullptr;
}

// Each command queued on an open link needs its own NextReply; a skipped one would hand its reply
// to the next command. Explicit lengths let arguments hold spaces or zero bytes.
void RedisLink::Append(const std::vector<std::string>& args) {
  if (!context_) return;
  std::vector<const char*> argv;
  std::vector<size_t> lengths;
  argv.reserve(args.size());
  lengths.reserve(args.size());
  for (const std::string& a : args) {
    argv.push_back(a.data());
    lengths.push_back(a.size());
  }
  redisAppendCommandArgv(context_, int(args.size()), argv.data(), lengths.data());
}

Reply RedisLink::NextReply() {
  if (!context_) {
    // Keeps an earlier reason, so a caller working through a pipeline still sees why the link
    // broke.
    if (error_.empty()) error_ = "not connected";
    return nullptr;
  }
  void* raw = nullptr;
  if (redisGetReply(context_, &raw) != REDIS_OK || !raw) {
    error_ = context_->errstr[0] ? context_->errstr : "connection lost";
    if (raw) freeReplyObject(raw);
    // After a time-out the late reply could still arrive and pass for the answer to a later
    // command, so the link is not reused.
    Disconnect();
    return nullptr;
  }
  // An error sent by the server also arrives here as a reply; callers must check its type.
  return Reply(static_cast<redisReply*>(raw));
}

Reply RedisLink::Command(const std::vector<std::string>& args) {
  Append(args);
  return NextReply();
}

}  // namespace directory
