#pragma once
// Whole-file and directory services on program paths (GBK, '\' separators,
// resolved by ResolvePath).
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// fopen on a program path; null on failure.
std::FILE* OpenFile(std::string_view pathGbk, const char* mode);

// Reads the whole file; false when it cannot be read or is larger than
// maxBytes (out is then empty).
bool ReadWholeFile(std::string_view pathGbk, std::vector<uint8_t>& out, size_t maxBytes = 64u << 20);
// Writes the whole file through a temporary file renamed over the old one,
// so a failed write leaves the old content.
bool WriteWholeFile(std::string_view pathGbk, const void* data, size_t size);

bool FileExists(std::string_view pathGbk);
bool IsDirectory(std::string_view pathGbk);
bool DeleteFile(std::string_view pathGbk);
// Creates the directory and any missing parents; true when it exists after.
bool CreateDirectory(std::string_view pathGbk);

struct FileEntry {
  std::string nameGbk;  // the name only, no folder
  bool isDirectory;
  uint64_t size;  // bytes; 0 for directories
};
// Lists "folder\pattern" (e.g. "VideoReccord\*.cvr"), matching the pattern
// case-insensitively; "." and ".." are left out. Sorted by name, so the order
// is the same on every run.
std::vector<FileEntry> ListFiles(std::string_view patternGbk);

// The directory that holds the running executable.
std::filesystem::path ProgramDirectory();
// The same as GBK text without a trailing separator.
std::string ProgramDirectoryGbk();
bool SetCurrentDirectory(std::string_view pathGbk);
std::filesystem::path CurrentDirectory();
