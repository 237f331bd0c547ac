#pragma once
// The command line of cuevora-lobby.
//
//   cuevora-lobby --directory redis://HOST:PORT[/DB] --listen ADDRESS:PORT
//                 [--directory-password-file FILE] [--refresh-ms MS]
//                 [--rate N] [--max-connections N] [--request-timeout-ms MS]
//
// The Redis password comes from the file or from CUEVORA_REDIS_PASSWORD,
// never from the command line.
#include <cstdint>
#include <string>
#include <vector>

#include "server/directory/RedisLink.h"

struct LobbyConfig {
  directory::RedisTarget directory;
  std::string listenAddress;
  uint16_t listenPort = 0;       // 0: an ephemeral port (printed at start)
  int refreshMs = 1000;          // how often the directory is read
  double ratePerSecond = 20;     // requests per client address; 0: unlimited
  size_t maxConnections = 1024;
  int requestTimeoutMs = 5000;   // for a whole request head, and for idle keep-alive
};

bool ParseLobbyArgs(const std::vector<std::string>& args, LobbyConfig& out, std::string& error);
const char* LobbyUsage();
