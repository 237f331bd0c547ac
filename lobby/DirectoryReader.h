#pragma once
// Reads the table directory from Redis on a thread of its own, at a steady
// pace, and keeps the rendered table list ready for any number of requests:
// the rate of page views never becomes a rate of Redis reads. Read-only: it
// sends Redis no command that writes. When Redis is away the loss is logged
// once, the last list is kept (marked unreachable) and the link is retried.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/directory/DirectoryRecord.h"
#include "server/directory/RedisLink.h"

class DirectoryReader {
 public:
  static constexpr size_t kMaxTables = 20000;
  static constexpr size_t kMaxKeyBytes = 256;
  static constexpr size_t kBatch = 500;
  static constexpr int kRedisTimeoutMs = 1000;

  using Log = std::function<void(const std::string&)>;

  DirectoryReader(directory::RedisTarget target, int refreshMs, Log log);
  ~DirectoryReader();
  DirectoryReader(const DirectoryReader&) = delete;
  DirectoryReader& operator=(const DirectoryReader&) = delete;

  void Start();
  void Stop();

  // The latest rendered list (never null: empty until the first read).
  std::shared_ptr<const std::string> TablesJson() const;

  // One read of every live table, ordered by server and table. False when
  // the link failed.
  static bool ReadTables(directory::RedisLink& link, std::vector<directory::TableEntry>& out);

 private:
  void Run();

  const directory::RedisTarget target_;
  const int refreshMs_;
  Log log_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::shared_ptr<const std::string> json_;
  std::thread thread_;
};
