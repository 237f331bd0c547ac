/*
 * Translates program paths to native ones by converting the text to UTF-8, swapping the separators
 * and, in ResolvePath, walking the components one at a time. While the path built so far exists, a
 * component takes its exact spelling or else that of an entry differing only in case; after the
 * first missing component the rest is appended as written. JoinInFolder puts a single name through
 * the same step after its checks. GbkToNative converts without looking at the disk.
 */
#include "platform/FilePath.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include "platform/Gbk.h"

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// The existing entry of `dir` whose name is `name` apart from case, or empty.
// Among several candidates the smallest name wins, so the choice is stable.
std::string FindIgnoringCase(const fs::path& dir, const std::string& name) {
  std::error_code ec;
  std::string best;
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec);
  if (ec) return best;
  for (const auto& entry : it) {
    std::string candidate = entry.path().filename().string();
    // Directory order is unspecified, hence the comparison: with "Theme" and "theme" on disk,
    // "THEME" gives "Theme", because 'T' sorts before 't'.
    if (EqualsIgnoreCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  return best;
}

// Appends one component to `path`, choosing the spelling that exists.
void AppendComponent(fs::path& path, const std::string& component, bool& stillExists) {
  if (component == "." || component == "..") {
    path /= component;
    return;
  }
  if (stillExists) {
    std::error_code ec;
    fs::path exact = path / component;
    // symlink_status does not follow the link, so a link with a missing target still counts as an
    // existing name.
    if (fs::exists(fs::symlink_status(exact, ec))) {
      path = exact;
      return;
    }
    std::string found = FindIgnoringCase(path, component);
    if (!found.empty()) {
      path /= found;
      return;
    }
    // Nothing can exist below a missing component, so the flag spares the later ones their
    // directory scans.
    stillExists = false;
  }
  path /= component;
}

}  // namespace

fs::path GbkToNative(std::string_view pathGbk) {
  std::string utf8 = GbkToUtf8(pathGbk);
  // Must follow the conversion: the second byte of a GBK character may be 0x5C, while in UTF-8
  // that byte only ever means '\' itself.
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  return fs::path(utf8);
}

std::string NativeToGbk(const fs::path& path) { return Utf8ToGbk(path.string()); }

fs::path ResolvePath(std::string_view pathGbk) {
  std::string utf8 = GbkToUtf8(pathGbk);
  std::replace(utf8.begin(), utf8.end(), '\\', '/');
  fs::path result;
  size_t i = 0;
  if (!utf8.empty() && utf8[0] == '/') {
    result = "/";
    i = 1;
  }
  bool stillExists = true;
  while (i <= utf8.size()) {
    size_t slash = utf8.find('/', i);
    if (slash == std::string::npos) slash = utf8.size();
    std::string component = utf8.substr(i, slash - i);
    // Doubled and trailing separators yield empty components, which are dropped: "image\\\\a.png"
    // resolves like "image\\a.png".
    if (!component.empty()) AppendComponent(result, component, stillExists);
    i = slash + 1;
  }
  return result;
}

bool JoinInFolder(const fs::path& folder, std::string_view nameGbk, fs::path* out) {
  // The name ends at its first zero byte, so a zero-padded field is accepted with the padding cut
  // off.
  size_t zero = nameGbk.find('\0');
  if (zero != std::string_view::npos) nameGbk = nameGbk.substr(0, zero);
  if (nameGbk.empty() || nameGbk == "." || nameGbk == "..") return false;
  for (size_t i = 0; i < nameGbk.size(); ++i) {
    uint8_t c = uint8_t(nameGbk[i]);
    if (GbkIsLeadByte(c)) {
      ++i;  // the second byte of a character may be any value from 0x40
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  std::string utf8 = GbkToUtf8(nameGbk);
  // The scan above skips whatever byte follows a lead byte, even a '/'; one that survives the
  // conversion is caught here.
  if (utf8.find('/') != std::string::npos) return false;
  fs::path result = folder;
  bool stillExists = true;
  AppendComponent(result, utf8, stillExists);
  if (out) *out = result;
  return true;
}

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative matcher with one backtrack point for the last '*'.
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  // A lead byte at the very end of the name counts as one byte, so the position never passes the
  // end.
  auto charWidth = [&](size_t at) { return GbkIsLeadByte(uint8_t(name[at])) && at + 1 < name.size() ? 2u : 1u; };
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && pattern[p] == '?') {
      ++p;
      n += charWidth(n);
    } else if (p < pattern.size() && LowerAscii(pattern[p]) == LowerAscii(name[n])) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // On a mismatch the last '*' takes one more character and matching resumes behind it:
      // "*.txt" against "a.b.txt" fails at 'b', then '*' grows from "a" to "a.b" and the rest
      // fits.
      p = starP + 1;
      starN += charWidth(starN);
      n = starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}
