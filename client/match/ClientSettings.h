#pragma once
// The client's own settings beside "GameOption.op" (which keeps its fixed 24
// bytes): names and recent servers, aiming aids and whatever else the client
// remembers. A small UTF-8 text file of "key=value" lines; blank lines and
// lines starting with '#' are skipped. Keys the running version does not know
// are kept and written back, so an older client never drops a newer one's
// settings. Writes go through a temporary file renamed over the old one.
//
// Everything read is bounded: the file at most kMaxFileBytes, at most
// kMaxEntries entries, keys of [a-z0-9._-] up to kMaxKeyBytes, values up to
// kMaxValueBytes without control characters. A line that breaks a rule is
// dropped on its own; the rest of the file still counts.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class ClientSettings {
 public:
  static constexpr size_t kMaxFileBytes = 64 * 1024;
  static constexpr size_t kMaxEntries = 256;
  static constexpr size_t kMaxKeyBytes = 64;
  static constexpr size_t kMaxValueBytes = 1024;

  // Parses the text of a settings file; never fails (bad lines are skipped).
  static ClientSettings Parse(std::string_view text);
  // The file's text: one "key=value" line per entry, sorted by key.
  std::string Format() const;

  // Reads path (GBK); a missing or oversized file gives empty settings.
  static ClientSettings Load(const std::string& pathGbk = DefaultPath());
  // Writes atomically; false when the file could not be written.
  bool Save(const std::string& pathGbk = DefaultPath()) const;

  // The path beside the options file: the program directory when writable,
  // else the user's settings folder. GBK.
  static std::string DefaultPath();

  std::optional<std::string> Get(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback) const;
  // The value as a whole number inside [lo, hi]; anything else gives fallback.
  int64_t GetInt(std::string_view key, int64_t fallback, int64_t lo, int64_t hi) const;
  bool GetBool(std::string_view key, bool fallback) const;

  // False (and nothing changes) when key or value break the rules above, or
  // when the settings already hold kMaxEntries other keys.
  bool Set(std::string_view key, std::string_view value);
  bool SetInt(std::string_view key, int64_t value);
  bool SetBool(std::string_view key, bool value);
  void Erase(std::string_view key);

  static bool IsValidKey(std::string_view key);
  static bool IsValidValue(std::string_view value);

  size_t size() const { return entries_.size(); }
  friend bool operator==(const ClientSettings&, const ClientSettings&) = default;

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

// The file name in the settings folder.
inline constexpr const char* kClientSettingsFile = "Cuevora.conf";
