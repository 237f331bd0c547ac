#pragma once
// Hands the directory publisher a picture of every table at a steady pace,
// on the game thread: a few reads per table and no waiting. Each picture
// refreshes the entries' expiry, so the pace is a fraction of it.
#include <asio.hpp>
#include <string>
#include <vector>

#include "server/DirectoryPublisher.h"
#include "server/GameServer.h"

class DirectoryFeed {
 public:
  DirectoryFeed(asio::io_context& io, GameServer& server, DirectoryPublisher& publisher, std::string serverName,
                std::string publicHost, int ttlMs);

  // Publishes now and then every RefreshMs.
  void Start();
  void Stop();
  int RefreshMs() const { return refreshMs_; }

  // The tables as the directory shows them, and who sits where.
  std::vector<directory::TableEntry> DescribeTables();
  std::vector<DirectoryPublisher::Presence> DescribePresence();

 private:
  void Tick();

  GameServer& server_;
  DirectoryPublisher& publisher_;
  const std::string serverName_;
  const std::string publicHost_;
  const int refreshMs_;
  asio::steady_timer timer_;
  bool stopped_ = true;
};
