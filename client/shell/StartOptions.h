#pragma once
// The ways into a game besides the lobby's nine tokens, as the command line
// gives them:
//
//   --practice                      the practice table, no start panel
//   --computer [--skill 0..10]      a table on this machine against the computer player
//   --host [--port 1024..65535]     a table on this machine for the player and one guest
//   --join HOST:PORT --name NAME    a table somewhere else
//   cuevora://HOST:PORT/?name=NAME  the same as --join, as a web page's link
//
// A link is one token of at most kMaxLinkBytes, ASCII only; its name is
// percent-encoded UTF-8. Every value is checked here, so nothing a link or a
// shortcut holds reaches a child program's arguments or the network
// unchecked: hosts are IPv4 text or a short host name (the client connects
// over IPv4 only), names follow a table's rules in GBK.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ArgumentEncoding.h"

struct StartOptions {
  enum Kind {
    kNone,      // no start option: nine tokens, a replay file or the start panel
    kPractice,  // --practice
    kComputer,  // --computer
    kHost,      // --host
    kJoin,      // --join or a link
  };
  Kind kind = kNone;
  int skill = 7;           // --skill: how far the computer's shots stray (10: not at all)
  uint16_t port = 0;       // --host's chosen port, or the table's port to join; 0: none chosen
  std::string host;        // --join: IPv4 text or a host name, at most kMaxHostBytes
  std::string nameGbk;     // --join: the player's name in GBK

  friend bool operator==(const StartOptions&, const StartOptions&) = default;
};

constexpr size_t kMaxLinkBytes = 2048;
// The launch record keeps 15 bytes of server address and a terminator.
constexpr size_t kMaxHostBytes = 15;
// A player's name at a table: 1..31 bytes in GBK.
constexpr size_t kMaxPlayerNameBytes = 31;
constexpr uint16_t kDefaultHostPort = 7300;

// Whether a token is meant as a link (its scheme, in any case).
bool IsCuevoraLink(std::string_view token);

// Percent-encodes a UTF-8 name for a link's "name=": letters, digits and
// "-._~" stay, every other byte becomes %XX.
std::string PercentEncodeName(std::string_view utf8);

// A local file's file:// URL (empty host or "localhost") as its path.
bool DecodeFileUrl(std::string_view url, std::string& path);

// Reads a cuevora:// link. False with a reason (UTF-8, for the message box)
// when anything in it is missing, malformed or out of range.
bool ParseCuevoraLink(std::string_view link, StartOptions& out, std::string& error);

// Takes the start options (and a lone link) out of args, which keep the rest
// in order; a file:// URL (as a desktop passes a replay file) becomes its path. Option values that are not names are ASCII; a --name value is read
// in the given encoding. False with a reason (UTF-8) on a bad value, a missing
// one or options that do not go together; out is then kNone, and the options
// are still taken out.
bool TakeStartOptions(std::vector<std::string>& args, ArgumentEncoding encoding, StartOptions& out,
                      std::string& error);

// Why a GBK name cannot sit at a table (UTF-8), or empty when it can: 1..31
// bytes, whole GBK characters, no space, backtick or control character.
std::string PlayerNameProblem(std::string_view gbk);

// The host part checked: IPv4 text or a host name of letters, digits, '-' and
// '.', at most kMaxHostBytes. An IPv6 literal in brackets mapping an IPv4
// address becomes that address; any other IPv6 address is refused.
bool ParseHost(std::string_view text, std::string& host, std::string& error);
