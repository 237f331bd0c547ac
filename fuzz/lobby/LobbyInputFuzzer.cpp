// What reaches the lobby from outside: HTTP request heads from any client,
// and table records from the directory. The first input byte picks the
// parser; a record that decodes must encode to a record that decodes the
// same, and every decoded value is within its bounds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/HttpRequest.h"
#include "lobby/TablesJson.h"
#include "server/directory/DirectoryRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 1) {
    HttpRequest request;
    if (ParseRequestHead(text, request) == 0 && (request.path.empty() || request.path[0] != '/')) std::abort();
    return 0;
  }
  auto entry = directory::DecodeTableEntry(text);
  if (!entry) return 0;
  if (!directory::ValidServerName(entry->server) || !directory::ValidHost(entry->host) || entry->port == 0)
    std::abort();
  auto again = directory::DecodeTableEntry(directory::EncodeTableEntry(*entry));
  if (!again || again->seats != entry->seats || again->scores != entry->scores || again->table != entry->table)
    std::abort();
  std::string json;
  for (const std::string& seat : entry->seats) AppendJsonString(json, seat);
  return 0;
}
