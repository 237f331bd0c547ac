#pragma once
// One blocking connection to Redis (hiredis), with time-outs on connecting and
// on every reply, so a caller on a thread of its own never hangs. Commands go
// as argument vectors: a name is never spliced into command text.
#include <hiredis/hiredis.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace directory {

struct RedisTarget {
  std::string host;
  uint16_t port = 6379;
  int db = 0;
  std::string password;  // empty: no AUTH
};

// redis://HOST:PORT[/DB]; HOST a name, IPv4 or [IPv6]; DB 0..9999. A user or
// password in the address is refused: it would show in the process list.
bool ParseRedisUrl(const std::string& url, RedisTarget& out, std::string& error);

// The password from passwordFile when given (at most 1 KiB, one trailing line
// break dropped), else from CUEVORA_REDIS_PASSWORD when set.
bool LoadRedisPassword(const std::string& passwordFile, RedisTarget& target, std::string& error);

struct ReplyDeleter {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

class RedisLink {
 public:
  RedisLink() = default;
  ~RedisLink() { Disconnect(); }
  RedisLink(const RedisLink&) = delete;
  RedisLink& operator=(const RedisLink&) = delete;

  // Connects, authenticates and selects the database.
  bool Connect(const RedisTarget& target, int timeoutMs, std::string& error);
  void Disconnect();
  bool Connected() const { return context_ != nullptr; }

  // Queues a command of a pipeline; replies come in order from NextReply.
  void Append(const std::vector<std::string>& args);
  // Nothing when the link broke (it is then closed) or timed out.
  Reply NextReply();
  // Append and NextReply in one.
  Reply Command(const std::vector<std::string>& args);
  // Why the link last failed.
  const std::string& Error() const { return error_; }

 private:
  redisContext* context_ = nullptr;
  std::string error_;
};

}  // namespace directory
