/*
 * Keeps a sorted map of text settings and turns it into and out of lines of text. Load reads a
 * file's bytes and hands them to Parse, and Save writes what Format builds. Parse, SetInt and
 * SetBool store through Set, so its checks hold for an entry however it arrived. GetInt and
 * GetBool interpret the stored text anew at each call and give the caller's fallback when it does
 * not fit.
 */
#include "client/match/ClientSettings.h"

#include <charconv>
#include <vector>

#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/WritableFolder.h"

namespace {

// A carriage return is cut only at the end, where a file with CR LF line ends leaves one after the
// split at the line feed.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool ClientSettings::IsValidKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxKeyBytes) return false;
  for (char c : key) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

bool ClientSettings::IsValidValue(std::string_view value) {
  if (value.size() > kMaxValueBytes) return false;
  // Read as unsigned so that UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
  // and fall below 0x20.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  // Leading or trailing blanks would not survive a round trip through Parse.
  return value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' &&
                           value.back() != '\t');
}

ClientSettings ClientSettings::Parse(std::string_view text) {
  ClientSettings s;
  if (text.size() > kMaxFileBytes) text = text.substr(0, kMaxFileBytes);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // The last line may have no line feed: end is then npos, and npos + 1 would wrap to 0, remove
    // nothing and loop for ever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    // Only the first '=' splits, so "a=b=c" stores "b=c" under "a". A key that is repeated ends up
    // with its last valid value.
    s.Set(Trim(line.substr(0, eq)), Trim(line.substr(eq + 1)));
  }
  return s;
}

std::string ClientSettings::Format() const {
  std::string out = "# Cuevora client settings\n";
  for (const auto& [k, v] : entries_) {
    out += k;
    out += '=';
    out += v;
    out += '\n';
  }
  return out;
}

ClientSettings ClientSettings::Load(const std::string& pathGbk) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(pathGbk, bytes, kMaxFileBytes)) return {};
  return Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool ClientSettings::Save(const std::string& pathGbk) const {
  std::string text = Format();
  return WriteWholeFile(pathGbk, text.data(), text.size());
}

std::string ClientSettings::DefaultPath() {
  return NativeToGbk(WritableFolder(WritableKind::Settings, ProgramDirectory()) / kClientSettingsFile);
}

std::optional<std::string> ClientSettings::Get(std::string_view key) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return std::nullopt;
  return it->second;
}

std::string ClientSettings::GetString(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

int64_t ClientSettings::GetInt(std::string_view key, int64_t fallback, int64_t lo, int64_t hi) const {
  auto v = Get(key);
  if (!v || v->empty()) return fallback;
  int64_t n = 0;
  auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
  // The number must fill the whole value: "12px" stops at the 'p' and gives fallback, as does a
  // number too large for int64_t.
  if (ec != std::errc() || p != v->data() + v->size() || n < lo || n > hi) return fallback;
  return n;
}

bool ClientSettings::GetBool(std::string_view key, bool fallback) const {
  auto v = Get(key);
  if (!v) return fallback;
  if (*v == "1" || *v == "true" || *v == "on") return true;
  if (*v == "0" || *v == "false" || *v == "off") return false;
  return fallback;
}

bool ClientSettings::Set(std::string_view key, std::string_view value) {
  if (!IsValidKey(key) || !IsValidValue(value)) return false;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second = std::string(value);
    return true;
  }
  // Checked only for new keys, so full settings still accept changes to the keys they hold.
  if (entries_.size() >= kMaxEntries) return false;
  entries_.emplace(std::string(key), std::string(value));
  return true;
}

bool ClientSettings::SetInt(std::string_view key, int64_t value) { return Set(key, std::to_string(value)); }

bool ClientSettings::SetBool(std::string_view key, bool value) { return Set(key, value ? "1" : "0"); }

void ClientSettings::Erase(std::string_view key) {
  auto it = entries_.find(key);
  if (it != entries_.end()) entries_.erase(it);
}
