/*
 * Picks the directory for one kind of file: the program directory if writable, else a folder under
 * the user's XDG base directory. When no base is found or the folder cannot be made, the answer
 * falls back to the program directory, so a caller always gets a path but not always a writable
 * one. Nothing is cached; each call probes the file system again.
 */
#include "platform/WritableFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// An absolute path from the environment, or empty.
fs::path AbsoluteFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  fs::path p(value);
  return p.is_absolute() ? p : fs::path();
}

fs::path HomeDirectory() {
  fs::path home = AbsoluteFromEnv("HOME");
  if (!home.empty()) return home;
  // Without a usable HOME the password database decides, and its entry must be absolute too.
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
    return fs::path(pw->pw_dir);
  return {};
}

fs::path UserBase(WritableKind kind) {
  const char* variable = "XDG_CONFIG_HOME";
  const char* fallback = ".config";
  if (kind == WritableKind::Data) {
    variable = "XDG_DATA_HOME";
    fallback = ".local/share";
  } else if (kind == WritableKind::State) {
    variable = "XDG_STATE_HOME";
    fallback = ".local/state";
  }
  fs::path base = AbsoluteFromEnv(variable);
  if (!base.empty()) return base;
  fs::path home = HomeDirectory();
  return home.empty() ? fs::path() : home / fallback;
}

}  // namespace

bool IsWritableDirectory(const fs::path& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  // Creating a file in a directory needs search permission as well as write permission.
  if (::access(dir.c_str(), W_OK | X_OK) != 0) return false;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  struct statvfs vfs {};
  if (::statvfs(dir.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return false;
  return true;
}

fs::path WritableFolder(WritableKind kind, const fs::path& programDir) {
  if (IsWritableDirectory(programDir)) return programDir;
  const fs::path base = UserBase(kind);
  if (base.empty()) return programDir;
  fs::path folder = base / "cuevora";
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    fs::create_directories(base, ec);
    // mkdir also fails when another process made the folder in the meantime, so a second directory
    // check decides before giving up.
    if (::mkdir(folder.c_str(), 0700) != 0 && !fs::is_directory(folder, ec)) return programDir;
  }
  return folder;
}
