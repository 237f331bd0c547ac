/*
 * Carries out the program's file operations on native paths; the functions given a GBK path send
 * it through ResolvePath, so separators and letter case are adapted to the disk. Reading stops at
 * a byte limit, and writing fills a temporary file beside the target before renaming it over the
 * target. Relative paths depend on the current directory, which SetCurrentDirectory changes for
 * the whole process.
 */
#include "platform/Files.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <system_error>

#include "platform/FilePath.h"
#include "platform/Gbk.h"

namespace fs = std::filesystem;

std::FILE* OpenFile(std::string_view pathGbk, const char* mode) {
  return std::fopen(ResolvePath(pathGbk).c_str(), mode);
}

bool ReadWholeFile(std::string_view pathGbk, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  std::FILE* f = OpenFile(pathGbk, "rb");
  if (!f) return false;
  bool ok = true;
  uint8_t buffer[65536];
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, f);
    // out never holds more than maxBytes, so the subtraction cannot wrap. With a limit of 100000,
    // the first full buffer leaves room for 34464 bytes; a file of exactly the limit still passes.
    if (n > maxBytes - out.size()) {
      ok = false;
      break;
    }
    out.insert(out.end(), buffer, buffer + n);
    // A short read means end of file or an error, and only ferror tells them apart.
    if (n < sizeof buffer) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

bool WriteWholeFile(std::string_view pathGbk, const void* data, size_t size) {
  fs::path target = ResolvePath(pathGbk);
  // A temporary name of this process's own: two programs of one install
  // saving at once must not write into one another's file.
  static std::atomic<uint32_t> serial{0};
  fs::path temp = target;
  // Appended piece by piece: GCC 12 at -O3 takes "." + std::to_string(...)
  // for an overlapping copy and warns (-Wrestrict), which CI builds refuse.
  std::string suffix = ".";
  suffix += std::to_string(::getpid());
  suffix += '.';
  suffix += std::to_string(serial++);
  suffix += ".tmp";
  temp += suffix;
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, size, f) == size;
  // The call stands before "&& ok" so that flushing and closing still happen after a failed write.
  // Buffered data may fail to reach the file only at this point, so both results count.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  std::error_code ec;
  // The temporary file lies in the target's own folder, which keeps the rename within one
  // directory. The old content stays in place until the new file is complete.
  if (ok) fs::rename(temp, target, ec);
  if (!ok || ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool FileExists(std::string_view pathGbk) {
  std::error_code ec;
  return fs::exists(ResolvePath(pathGbk), ec);
}

bool IsDirectory(std::string_view pathGbk) {
  std::error_code ec;
  return fs::is_directory(ResolvePath(pathGbk), ec);
}

bool DeleteFile(std::string_view pathGbk) {
  std::error_code ec;
  fs::path p = ResolvePath(pathGbk);
  // fs::remove would also delete an empty directory, so directories are turned away first.
  if (fs::is_directory(p, ec)) return false;
  return fs::remove(p, ec);
}

bool CreateDirectory(std::string_view pathGbk) {
  std::error_code ec;
  fs::path p = ResolvePath(pathGbk);
  fs::create_directories(p, ec);
  // The result is the state afterwards, not whether something was created: a directory that
  // already existed gives true.
  return fs::is_directory(p, ec);
}

std::vector<FileEntry> ListFiles(std::string_view patternGbk) {
  std::vector<FileEntry> result;
  // The second byte of a GBK character may be 0x5C ('\\'), so the last
  // separator is found character by character.
  size_t cut = std::string_view::npos;
  for (size_t i = 0; i < patternGbk.size(); ++i) {
    if (GbkIsLeadByte(uint8_t(patternGbk[i]))) {
      ++i;
      continue;
    }
    if (patternGbk[i] == '\\' || patternGbk[i] == '/') cut = i;
  }
  // The folder keeps its separator, so "\\*.txt" lists the root instead of an empty path;
  // "image\\*.png" splits into "image\\" and "*.png".
  std::string_view folder = cut == std::string_view::npos ? std::string_view(".") : patternGbk.substr(0, cut + 1);
  std::string_view pattern = cut == std::string_view::npos ? patternGbk : patternGbk.substr(cut + 1);
  if (pattern.empty()) return result;
  std::error_code ec;
  fs::directory_iterator it(ResolvePath(folder), ec);
  if (ec) return result;
  for (const auto& entry : it) {
    std::string name = NativeToGbk(entry.path().filename());
    if (name == "." || name == ".." || !WildcardMatch(pattern, name)) continue;
    bool dir = entry.is_directory(ec);
    uint64_t size = dir ? 0 : uint64_t(entry.file_size(ec));
    // An entry whose size cannot be read is still listed, with size 0.
    result.push_back(FileEntry{name, dir, ec ? 0 : size});
  }
  // Directory iteration has no fixed order; sorting by the GBK bytes makes the listing repeatable.
  std::sort(result.begin(), result.end(), [](const FileEntry& a, const FileEntry& b) { return a.nameGbk < b.nameGbk; });
  return result;
}

fs::path ProgramDirectory() {
  std::error_code ec;
  // On Linux this link names the running executable, so the result does not depend on the current
  // directory; that directory is only the fallback when the link cannot be read.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path(ec);
  return exe.parent_path();
}

std::string ProgramDirectoryGbk() { return NativeToGbk(ProgramDirectory()); }

bool SetCurrentDirectory(std::string_view pathGbk) { return ::chdir(ResolvePath(pathGbk).c_str()) == 0; }

fs::path CurrentDirectory() {
  std::error_code ec;
  return fs::current_path(ec);
}
