/*
 * Builds file paths for two kinds of picture from a name that comes from outside. Each function
 * checks the name first, then passes it with a fixed subfolder to Join, which resolves the folder
 * and adds the name. False means the name was refused or the joining failed.
 */
#include "client/widgets/RemotePicturePath.h"

#include <string>

#include "platform/FilePath.h"

namespace {

bool EndsWithBmp(std::string_view name) {
  if (name.size() < 4) return false;
  const std::string_view tail = name.substr(name.size() - 4);
  const char want[] = ".bmp";
  for (size_t i = 0; i < 4; ++i) {
    char c = tail[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != want[i]) return false;
  }
  return true;
}

// The folder as the program names it (any case), then the one outside name.
bool Join(const std::filesystem::path& base, const std::string& folderGbk, std::string_view nameGbk,
          std::filesystem::path* out) {
  const std::filesystem::path folder = ResolvePath(NativeToGbk(base) + "\\" + folderGbk);
  return JoinInFolder(folder, nameGbk, out);
}

}  // namespace

bool CustomFacePath(const std::filesystem::path& programDir, int size, std::string_view name,
                    std::filesystem::path* out) {
  if (name.empty() || name.size() > kMaxCustomFaceName || name.find('\0') != std::string_view::npos || name.find('.') == std::string_view::npos) return false;
  // The number becomes part of the folder name: size 3 gives "customface\personalface3".
  if (size < 1 || size > 999) return false;
  return Join(programDir, "customface\\personalface" + std::to_string(size), name, out);
}

bool GameEmotionPath(const std::filesystem::path& folder, std::string_view token, std::filesystem::path* out) {
  // More than four bytes, so a bare ".bmp" with nothing before it is refused.
  if (token.size() <= 4 || token.size() > kMaxEmotionToken || !EndsWithBmp(token)) return false;
  if (token.find('\0') != std::string_view::npos) return false;
  return Join(folder, "res\\gameemotions", token, out);
}
