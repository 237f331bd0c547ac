/*
 * Writes the table list as JSON text by appending to one string. Names go through
 * AppendJsonString, which checks them as UTF-8 one sequence at a time and escapes what needs it;
 * numbers and booleans are written directly. The output is therefore valid UTF-8 whatever bytes
 * the names hold.
 */
#include "lobby/TablesJson.h"

namespace {

// Length of the valid UTF-8 sequence at text[i], or 0.
size_t Utf8Length(std::string_view text, size_t i) {
  const uint8_t c = uint8_t(text[i]);
  size_t n = 0;
  uint32_t min = 0;
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) n = 2, min = 0x80;
  else if ((c & 0xF0) == 0xE0) n = 3, min = 0x800;
  else if ((c & 0xF8) == 0xF0) n = 4, min = 0x10000;
  else return 0;
  if (i + n > text.size()) return 0;
  // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
  // 0x07 for four.
  uint32_t cp = c & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) {
    const uint8_t t = uint8_t(text[i + k]);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past Unicode's end. C0 80 decodes to 0, below
  // the minimum of 0x80 for two bytes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    // Only one byte is skipped, so a valid character right after a bad byte survives. A text
    // ending in E2 80 gives two replacement characters.
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      // U+2028 and U+2029 end a line in older script parsers.
      if (n == 3 && uint8_t(text[i]) == 0xE2 && uint8_t(text[i + 1]) == 0x80 &&
          (uint8_t(text[i + 2]) == 0xA8 || uint8_t(text[i + 2]) == 0xA9)) {
        out += uint8_t(text[i + 2]) == 0xA8 ? "\\u2028" : "\\u2029";
      } else {
        out.append(text.substr(i, n));
      }
      i += n;
      continue;
    }
    const char c = text[i++];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (uint8_t(c) < 0x20 || c == '<' || c == '>' || c == '&' || c == 0x7F) {
          out += "\\u00";
          out += kHex[uint8_t(c) >> 4];
          out += kHex[uint8_t(c) & 15];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string RenderTablesJson(const std::vector<directory::TableEntry>& tables, int64_t updatedMs, bool reachable) {
  std::string out;
  // A guess at the size to save reallocations; longer names still fit, as the string grows.
  out.reserve(64 + tables.size() * 180);
  out += "{\"version\":" + std::to_string(kTablesJsonVersion);
  out += ",\"reachable\":";
  out += reachable ? "true" : "false";
  out += ",\"updated\":" + std::to_string(updatedMs) + ",\"tables\":[";
  bool first = true;
  for (const directory::TableEntry& e : tables) {
    if (!first) out += ',';
    first = false;
    out += "\n{\"server\":";
    AppendJsonString(out, e.server);
    out += ",\"host\":";
    AppendJsonString(out, e.host);
    out += ",\"port\":" + std::to_string(e.port) + ",\"table\":" + std::to_string(e.table) + ",\"seats\":[";
    for (size_t s = 0; s < 2; ++s) {
      if (s) out += ',';
      if (e.seats[s].empty()) out += "null";
      else AppendJsonString(out, e.seats[s]);
    }
    out += "],\"watchers\":" + std::to_string(e.watchers);
    out += ",\"playing\":";
    out += e.playing ? "true" : "false";
    out += ",\"scores\":[" + std::to_string(e.scores[0]) + "," + std::to_string(e.scores[1]) + "]}";
  }
  out += "]}\n";
  return out;
}
