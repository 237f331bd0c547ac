#pragma once
// The command line of cuevora-server and the optional table plan.
//
//   cuevora-server --port P [--tables N] [--plan FILE] [--bind ADDRESS]
//                  [--timeout-limit K] [--physics-threads T] [--per-address N]
//                  [--directory redis://HOST:PORT[/DB] [--directory-password-file FILE]
//                   [--server-name NAME] [--public-host HOST] [--directory-ttl-ms MS]]
//                  [--metrics ADDRESS:PORT] [--config FILE]
//
// --config reads the same settings from a file (see ConfigFile.h), keys
// being the long options without "--"; the command line wins over the file.
//
// Table i listens on port P + i. Port 0 gives every table an ephemeral port
// (tests read them back). The plan file names the two players a table is
// kept for, one table a line:
//
//   # table  seat 0  seat 1
//   0        Alice   Bob
//
// Names are UTF-8 in the file and GBK on the wire; blank lines and lines
// starting with '#' are skipped.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ServerConfig {
  static constexpr int kMaxTables = 10000;

  std::string bindAddress = "0.0.0.0";
  uint16_t port = 0;
  int tables = 1;
  int timeoutLimit = 3;
  int physicsThreads = 0;  // threads that re-simulate shots; 0: one fewer than the cores, at least one
  // The physics threads in the kernel's idle class, which the network thread
  // always preempts ("idle", for a machine given to the server); false: only
  // niced ("low"), the default, since on cores other busy programs share idle
  // threads could wait without bound and rulings with them.
  bool physicsIdle = false;
  // Connections one network address may hold at one table, so that one
  // machine cannot fill a table's places. Players behind one router share
  // an address: a few seats and watchers fit.
  int maxPerAddress = 8;
  std::string planFile;
  std::vector<std::array<std::string, 2>> plan;  // GBK names by table; empty strings = open
  // The tables' lot for who breaks first; 0: from the clock. Not a setting:
  // a fixed lot makes a frame's course repeatable where that is wanted.
  uint32_t lotSeed = 0;

  // The shared table directory; empty: none. The password never comes from
  // the command line (a file, or CUEVORA_REDIS_PASSWORD).
  std::string directoryUrl;
  std::string directoryPasswordFile;
  std::string serverName;   // this server in the directory; empty: the host name
  std::string publicHost;   // where players reach the tables; empty: the bind address or host name
  int directoryTtlMs = 5000;  // entries expire this long after their last refresh

  // Where /metrics is served; empty address: nowhere. Port 0: an ephemeral
  // port, which the log names.
  std::string metricsAddress;
  uint16_t metricsPort = 0;

  std::string configFile;  // the file the settings came from, if any
};

// Parses the arguments after the program name, reading the --config file
// first when one is given. On failure returns false and sets error to a
// one-line reason; one about the file names it and the line.
bool ParseServerArgs(const std::vector<std::string>& args, ServerConfig& out, std::string& error);

// The setting names a configuration file may use: the long options but
// "config".
const std::vector<std::string>& ServerSettingNames();

// "ADDRESS:PORT" with an IPv4 address or a bracketed IPv6 one ("[::1]:9100").
bool ParseListenAddress(const std::string& text, std::string& address, uint16_t& port);

// Reads the plan text (the file's contents) into config.plan, checking every
// table number and name. False with a reason naming the line on failure.
bool ParsePlan(const std::string& text, ServerConfig& config, std::string& error);

// Reads a plan file of at most 1 MiB. The path is the operator's own, used
// as given; anything but a regular file (a directory, say) is refused.
bool ReadPlanFile(const std::string& path, std::string& text, std::string& error);

const char* ServerUsage();
