#pragma once
// The table directory's records as they lie in Redis, shared by the servers
// that write them and the lobby that reads them (and nothing else of either).
//
// Keys:
//   cuevora:tables           sorted set of table keys, scored by expiry (Unix ms)
//   cuevora:table:S:I        one table of server S, index I; expires unless refreshed
//   cuevora:player:NAME      presence: "S I" of the table NAME is at; expires likewise
//   cuevora:tally:NAME       hash of a player's tallies; never expires
// NAME is the player's name in UTF-8. A record's value is a query string
// (key=value pairs joined by '&', both percent-encoded), so any name travels
// unharmed and a reader skips fields it does not know.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace directory {

constexpr int kRecordVersion = 1;
constexpr size_t kMaxRecordBytes = 1024;     // a reader refuses anything longer
constexpr size_t kMaxServerNameBytes = 64;
constexpr size_t kMaxHostBytes = 253;
constexpr size_t kMaxPlayerNameBytes = 96;   // 31 GBK bytes become at most 93 in UTF-8

inline constexpr const char* kTableIndexKey = "cuevora:tables";

struct TableEntry {
  std::string server;                 // the publishing server's name
  std::string host;                   // where players connect
  uint16_t port = 0;
  int table = 0;                      // index at its server
  std::array<std::string, 2> seats;   // UTF-8 names; empty: open seat
  int watchers = 0;
  bool playing = false;               // a frame is in play
  std::array<int32_t, 2> scores{};    // frame scores by seat while playing
};

// Server names: 1..64 of [A-Za-z0-9._-]. Hosts: 1..253 of [A-Za-z0-9.:-].
bool ValidServerName(std::string_view name);
bool ValidHost(std::string_view host);

std::string TableKey(std::string_view server, int table);
std::string PlayerKey(std::string_view utf8Name);
std::string TallyKey(std::string_view utf8Name);
// The value of a presence key.
std::string PresenceValue(std::string_view server, int table);

std::string EncodeTableEntry(const TableEntry& entry);
// Nothing for a record that is too long, malformed, of another version or
// out of range.
std::optional<TableEntry> DecodeTableEntry(std::string_view text);

// Percent-encoding of everything but letters, digits and "-._~".
std::string PercentEncode(std::string_view text);
// False on a broken escape.
bool PercentDecode(std::string_view text, std::string& out);

}  // namespace directory
