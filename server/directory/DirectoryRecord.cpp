/*
 * Turns table entries into query-string records and back, and builds the Redis keys and presence
 * values that go with them. Encoding trusts its input, while decoding checks every field it knows
 * and yields an entry only when the whole record passes. Both directions share the
 * percent-encoding helpers, so a separator inside a value cannot be taken for one between fields.
 */
#include "server/directory/DirectoryRecord.h"

#include <charconv>

namespace directory {

namespace {

// Serves both PercentEncode and ValidServerName, so widening this set changes what each of them
// lets through.
bool IsUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The whole text must be one number within min..max: "12x", "+5" and a value too big for T all
// fail. The output is written only on success, so a refused field never leaves half a result.
template <typename T>
bool ParseNumber(std::string_view text, T min, T max, T& out) {
  if (text.empty()) return false;
  T value{};
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

// With no colon or space allowed, the name stays one part of a table key and of a presence value.
bool ValidServerName(std::string_view name) {
  if (name.empty() || name.size() > kMaxServerNameBytes) return false;
  for (char c : name)
    if (!IsUnreserved(c) || c == '~') return false;
  return true;
}

bool ValidHost(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostBytes) return false;
  for (char c : host)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == ':' ||
          c == '-'))
      return false;
  return true;
}

std::string TableKey(std::string_view server, int table) {
  return "cuevora:table:" + std::string(server) + ":" + std::to_string(table);
}

std::string PlayerKey(std::string_view utf8Name) { return "cuevora:player:" + std::string(utf8Name); }

std::string TallyKey(std::string_view utf8Name) { return "cuevora:tally:" + std::string(utf8Name); }

std::string PresenceValue(std::string_view server, int table) {
  return std::string(server) + " " + std::to_string(table);
}

// Works byte by byte, so each byte of a multi-byte UTF-8 character gets its own escape: bytes C3
// A9 become "%C3%A9".
std::string PercentEncode(std::string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (IsUnreserved(c)) {
      out += c;
    } else {
      out += '%';
      // The cast matters where char is signed: a byte above 7F would otherwise give a negative
      // index.
      out += kHex[uint8_t(c) >> 4];
      out += kHex[uint8_t(c) & 15];
    }
  }
  return out;
}

// On failure the output keeps what was decoded so far, so callers must drop it.
bool PercentDecode(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both hex digits must lie inside the text; "%4" at the end is refused.
    if (i + 2 >= text.size()) return false;
    const int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out += char(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Checks nothing itself: an entry outside the limits in DecodeTableEntry is written all the same
// and then refused by the reader.
std::string EncodeTableEntry(const TableEntry& e) {
  std::string out = "v=" + std::to_string(kRecordVersion);
  auto add = [&out](const char* key, std::string_view value) {
    out += '&';
    out += key;
    out += '=';
    out += PercentEncode(value);
  };
  add("server", e.server);
  add("host", e.host);
  add("port", std::to_string(e.port));
  add("table", std::to_string(e.table));
  add("seat0", e.seats[0]);
  add("seat1", e.seats[1]);
  add("watchers", std::to_string(e.watchers));
  add("playing", e.playing ? "1" : "0");
  add("score0", std::to_string(e.scores[0]));
  add("score1", std::to_string(e.scores[1]));
  return out;
}

// Pairs are split off first and only then is the value decoded, so an encoded '&' or '=' in a name
// stays part of the name. A key that comes twice keeps its last value.
std::optional<TableEntry> DecodeTableEntry(std::string_view text) {
  if (text.size() > kMaxRecordBytes) return std::nullopt;
  TableEntry e;
  bool haveVersion = false, haveServer = false, haveHost = false, havePort = false, haveTable = false;
  while (!text.empty()) {
    const size_t amp = text.find('&');
    const std::string_view pair = text.substr(0, amp);
    // The last pair needs its own case: npos + 1 wraps to 0, and substr would return the same text
    // forever.
    text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = pair.substr(0, eq);
    std::string value;
    // Runs before the key is looked at, so a broken escape refuses the record even under an
    // unknown key.
    if (!PercentDecode(pair.substr(eq + 1), value)) return std::nullopt;
    if (key == "v") {
      int v = 0;
      if (!ParseNumber(value, 1, 1000000, v) || v != kRecordVersion) return std::nullopt;
      haveVersion = true;
    } else if (key == "server") {
      if (!ValidServerName(value)) return std::nullopt;
      e.server = value;
      haveServer = true;
    } else if (key == "host") {
      if (!ValidHost(value)) return std::nullopt;
      e.host = value;
      haveHost = true;
    } else if (key == "port") {
      // T is named because the int limits and the uint16_t port would deduce different types.
      if (!ParseNumber<uint16_t>(value, 1, 65535, e.port)) return std::nullopt;
      havePort = true;
    } else if (key == "table") {
      if (!ParseNumber(value, 0, 1000000, e.table)) return std::nullopt;
      haveTable = true;
    } else if (key == "seat0" || key == "seat1") {
      if (value.size() > kMaxPlayerNameBytes) return std::nullopt;
      e.seats[key == "seat1" ? 1 : 0] = value;
    } else if (key == "watchers") {
      if (!ParseNumber(value, 0, 1000000, e.watchers)) return std::nullopt;
    } else if (key == "playing") {
      if (value != "0" && value != "1") return std::nullopt;
      e.playing = value == "1";
    } else if (key == "score0" || key == "score1") {
      if (!ParseNumber<int32_t>(value, -1000000, 1000000, e.scores[key == "score1" ? 1 : 0])) return std::nullopt;
    }
    // Unknown keys are left for newer readers.
  }
  // Only these five are required; a missing seat, watcher count, playing flag or score keeps the
  // default from TableEntry.
  if (!haveVersion || !haveServer || !haveHost || !havePort || !haveTable) return std::nullopt;
  return e;
}

}  // namespace directory
