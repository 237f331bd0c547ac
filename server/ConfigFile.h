#pragma once
// The server's configuration file: one setting a line, "key = value", the
// keys being the long command-line options without their "--". Blank lines
// and lines whose first non-blank character is '#' are skipped; a '#' later
// in a line is part of the value. Spaces around the key and the value are
// dropped, spaces inside the value kept.
//
//   # /etc/cuevora/server.conf
//   port = 7000
//   tables = 20
//   metrics = 127.0.0.1:9100
//
// This layer only cuts the text into settings; what a key means and which
// values it takes is the command line's own check (ParseServerArgs).
#include <string>
#include <vector>

struct ConfigEntry {
  std::string key;
  std::string value;
  int line = 0;  // 1-based, for the messages
};

constexpr size_t kMaxConfigBytes = 64 * 1024;
constexpr size_t kMaxConfigLineBytes = 1024;

// Cuts text into entries. False with a reason that starts with the line
// number ("line 4: ...") when a line is not a setting.
bool ParseConfigText(const std::string& text, std::vector<ConfigEntry>& out, std::string& error);

// Reads a small text file whole: at most maxBytes, no NUL byte, and a
// regular file (a directory opens as a stream that reads nothing, which
// would pass for an empty file). The path is the operator's own, used as
// given. False with a short reason ("cannot be opened", "larger than 1 MiB").
bool ReadTextFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

// Reads and cuts the file at path (the operator's own, used as given). A
// missing file, anything but a regular file, a file over kMaxConfigBytes or
// one with a NUL byte is refused.
bool ReadConfigFile(const std::string& path, std::vector<ConfigEntry>& out, std::string& error);
