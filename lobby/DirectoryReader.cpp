/*
 * A worker thread alternates between reading the table records from Redis and sleeping on a
 * condition variable, and publishes each result by swapping a shared pointer to rendered JSON.
 * Callers copy that pointer under the mutex, so text they hold stays unchanged after the next
 * swap. The mutex guards the pointer and the stop flag and is released during Redis traffic, so a
 * slow server does not hold up callers.
 */
#include "lobby/DirectoryReader.h"

#include <algorithm>
#include <chrono>

#include "lobby/TablesJson.h"

namespace {

int64_t UnixMillis() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

DirectoryReader::DirectoryReader(directory::RedisTarget target, int refreshMs, Log log)
    : target_(std::move(target)), refreshMs_(refreshMs), log_(std::move(log)),
      json_(std::make_shared<const std::string>(RenderTablesJson({}, UnixMillis(), false))) {}

DirectoryReader::~DirectoryReader() { Stop(); }

void DirectoryReader::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
}

// The flag is set under the mutex so that Run cannot miss the wake-up between testing it and going
// to sleep. It is never reset, so a thread started after Stop ends at once.
void DirectoryReader::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<const std::string> DirectoryReader::TablesJson() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return json_;
}

bool DirectoryReader::ReadTables(directory::RedisLink& link, std::vector<directory::TableEntry>& out) {
  out.clear();
  // ZRANGE includes its end index: 0 to 19999 gives at most 20000 keys.
  directory::Reply keys = link.Command({"ZRANGE", directory::kTableIndexKey, "0", std::to_string(kMaxTables - 1)});
  if (!keys) return false;
  if (keys->type != REDIS_REPLY_ARRAY) return true;  // no directory yet, or not ours: nothing to list
  std::vector<std::string> names;
  for (size_t i = 0; i < keys->elements; ++i) {
    const redisReply* k = keys->element[i];
    if (k->type == REDIS_REPLY_STRING && k->len <= kMaxKeyBytes) names.emplace_back(k->str, k->len);
  }
  // 1200 names go out as batches of 500, 500 and 200. A failure midway leaves out partly filled,
  // so callers must discard it on false.
  for (size_t i = 0; i < names.size(); i += kBatch) {
    std::vector<std::string> mget = {"MGET"};
    mget.insert(mget.end(), names.begin() + long(i), names.begin() + long(std::min(names.size(), i + kBatch)));
    directory::Reply values = link.Command(mget);
    if (!values) return false;
    if (values->type != REDIS_REPLY_ARRAY) continue;
    for (size_t j = 0; j < values->elements; ++j) {
      const redisReply* v = values->element[j];
      if (v->type != REDIS_REPLY_STRING) continue;  // expired since the index was read
      // MGET answers in key order and mget[0] is the command word, so value j belongs to mget[j +
      // 1].
      auto entry = directory::DecodeTableEntry(std::string_view(v->str, v->len));
      // A record must sit under its own key, so one cannot pass for another.
      if (entry && directory::TableKey(entry->server, entry->table) == mget[j + 1]) out.push_back(std::move(*entry));
    }
  }
  std::sort(out.begin(), out.end(), [](const directory::TableEntry& a, const directory::TableEntry& b) {
    return a.server != b.server ? a.server < b.server : a.table < b.table;
  });
  return true;
}

void DirectoryReader::Run() {
  directory::RedisLink link;
  bool lossLogged = false, everRead = false;
  int retryMs = 100;
  std::vector<directory::TableEntry> tables;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_) {
    lock.unlock();
    std::string error;
    bool ok = link.Connected() || link.Connect(target_, kRedisTimeoutMs, error);
    if (ok) {
      // Reading into a separate vector keeps the last complete list when a later batch fails.
      std::vector<directory::TableEntry> fresh;
      ok = ReadTables(link, fresh);
      if (ok) tables = std::move(fresh);
      else error = link.Error();
    }
    lock.lock();
    if (ok) {
      json_ = std::make_shared<const std::string>(RenderTablesJson(tables, UnixMillis(), true));
      // The mutex is held here, so the log callback must not call TablesJson or Stop.
      if (lossLogged || !everRead) log_("reading the directory at " + target_.host + ":" + std::to_string(target_.port));
      lossLogged = false;
      everRead = true;
      retryMs = 100;
      wake_.wait_for(lock, std::chrono::milliseconds(refreshMs_), [this] { return stopping_; });
    } else {
      if (!lossLogged) {
        log_("directory unreachable (" + error + "); showing the last list, retrying");
        json_ = std::make_shared<const std::string>(RenderTablesJson(tables, UnixMillis(), false));
      }
      lossLogged = true;
      wake_.wait_for(lock, std::chrono::milliseconds(retryMs), [this] { return stopping_; });
      // Waits between failed attempts run 100, 200, 400 ms and so on up to 5000; a successful read
      // resets them.
      retryMs = std::min(retryMs * 2, 5000);
    }
  }
}
