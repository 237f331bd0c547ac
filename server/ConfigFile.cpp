/*
 * Reads a settings file in two steps: ReadTextFile loads the bytes under a size limit, then
 * ParseConfigText cuts them into key and value entries. Each step works on a local copy and hands
 * it over only on success, so the caller's output stays untouched on failure. The reason goes to
 * error, and the parser puts the line number in front.
 */
#include "server/ConfigFile.h"

#include <filesystem>
#include <fstream>

namespace {

std::string Trim(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// Lower case only: max-tables passes, Tables and 2nd do not.
bool ValidKey(const std::string& key) {
  if (key.empty() || key.size() > 64 || key[0] < 'a' || key[0] > 'z') return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  return true;
}

}  // namespace

bool ParseConfigText(const std::string& text, std::vector<ConfigEntry>& out, std::string& error) {
  std::vector<ConfigEntry> entries;
  size_t at = 0;
  int lineNo = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    // Steps past the newline; after a last line without one, at becomes size + 1, which ends the
    // loop.
    at = end + 1;
    ++lineNo;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNo) + ": " + why;
      return false;
    };
    // Measured before the carriage return is dropped, so with CRLF endings one byte of the limit
    // goes to it.
    if (line.size() > kMaxConfigLineBytes)
      return fail("longer than " + std::to_string(kMaxConfigLineBytes) + " bytes");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Where char is signed, the cast keeps UTF-8 bytes from 0x80 up from counting as control
    // characters.
    for (char c : line)
      if ((unsigned char)c < 0x20 && c != '\t') return fail("has a control character");
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] == '#') continue;
    // The first equals sign splits the line: a = b=c gives the key a and the value b=c.
    const size_t equals = trimmed.find('=');
    if (equals == std::string::npos) return fail("is not 'key = value'");
    ConfigEntry entry{Trim(trimmed.substr(0, equals)), Trim(trimmed.substr(equals + 1)), lineNo};
    if (!ValidKey(entry.key)) return fail("'" + entry.key + "' is not a setting name");
    if (entry.value.empty()) return fail(entry.key + " has no value");
    for (const ConfigEntry& e : entries)
      if (e.key == entry.key)
        return fail(entry.key + " is already set on line " + std::to_string(e.line));
    entries.push_back(std::move(entry));
  }
  out = std::move(entries);
  return true;
}

bool ReadTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return error = "is not a regular file", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot be opened", false;
  std::string data;
  char chunk[4096];
  // The last read comes up short and fails the stream, but gcount still tells how many bytes
  // arrived: a 5000-byte file comes as 4096 and then 904.
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    data.append(chunk, size_t(in.gcount()));
    if (data.size() > maxBytes) {
      error = maxBytes % (1 << 20) == 0 ? "larger than " + std::to_string(maxBytes >> 20) + " MiB"
                                        : "larger than " + std::to_string(maxBytes >> 10) + " KiB";
      return false;
    }
  }
  if (in.bad()) return error = "cannot be read", false;
  if (data.find('\0') != std::string::npos) return error = "is not a text file", false;
  text = std::move(data);
  return true;
}

bool ReadConfigFile(const std::string& path, std::vector<ConfigEntry>& out, std::string& error) {
  // Given explicitly, so a missing file is an error, said plainly.
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return error = "does not exist", false;
  std::string text;
  return ReadTextFile(path, kMaxConfigBytes, text, error) && ParseConfigText(text, out, error);
}
