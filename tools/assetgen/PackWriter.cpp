/*
 * Turns manifest entries into picture files on disk: one function chooses the entries, another
 * paints one and hands the result to the writer for its format. A path helper maps the
 * backslash-separated manifest path to a native one below the target directory. This code keeps
 * nothing between calls.
 */
#include "tools/assetgen/PackWriter.h"

#include <cctype>
#include <stdexcept>

#include "tools/assetgen/Painters.h"
#include "tools/assetgen/PictureFiles.h"

namespace fs = std::filesystem;

// Each pass peels off one folder up to the next backslash, and what follows the last one is the
// file name: "image\Theme\A.bmp" becomes dir/image/theme/A.bmp.
fs::path PackPath(const fs::path& dir, std::string_view manifestPath) {
  fs::path out = dir;
  size_t start = 0;
  while (true) {
    const size_t sep = manifestPath.find('\\', start);
    std::string part(manifestPath.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start));
    if (sep == std::string_view::npos) {
      if (part.empty()) throw std::invalid_argument("manifest path without a file name");
      return out / part;
    }
    for (char& c : part) c = char(std::tolower(static_cast<unsigned char>(c)));
    // A ".." folder would climb out of dir, and an empty or "." one would give a second spelling
    // of the same place.
    if (part.empty() || part == "." || part == "..") throw std::invalid_argument("bad manifest folder");
    out /= part;
    start = sep + 1;
  }
}

std::vector<AssetFile> SelectPictures(const std::vector<std::string>& prefixes) {
  std::vector<AssetFile> out;
  for (AssetFile& f : ExpandAssetManifest()) {
    if (!IsPictureKind(f.kind)) continue;
    bool wanted = prefixes.empty();
    for (const std::string& p : prefixes) wanted = wanted || f.path.starts_with(p);
    if (wanted) out.push_back(std::move(f));
  }
  return out;
}

void WritePackFile(const AssetFile& file, const fs::path& dir) {
  const Painted painted = PaintAsset(file);
  const fs::path path = PackPath(dir, file.path);
  // Opening a file for writing does not create missing folders, so they have to exist first.
  fs::create_directories(path.parent_path());
  switch (file.kind) {
    case AssetKind::Bmp: WriteBmpFile(painted.picture, path, painted.key); break;
    case AssetKind::Tga: WriteTgaFile(painted.picture, path); break;
    case AssetKind::Png: WritePngFile(painted.picture, path, painted.pngLevel); break;
    case AssetKind::Jpeg: WriteJpegFile(painted.picture, path); break;
    case AssetKind::Gif: WriteGifFile(painted.picture, path); break;
    case AssetKind::Cur: WriteCurFile(painted.picture, path, painted.hotX, painted.hotY); break;
    default: throw std::runtime_error("not a picture: " + file.path);
  }
}
