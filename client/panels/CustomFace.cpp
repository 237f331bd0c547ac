#include "client/panels/CustomFace.h"

#include <algorithm>
#include <filesystem>

#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/ImageFile.h"
#include "interfaces/CanvasModes.h"
#include "platform/FilePath.h"

bool IsAcceptableFaceName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFaceNameBytes) return false;
  if (name.find('.') == std::string_view::npos) return false;
  if (name == "." || name == "..") return false;
  // A name made only of dots and spaces would be read as a parent folder by
  // some systems; a leading dot hides the file. Neither is a face picture.
  if (name.front() == '.' || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    const auto b = uint8_t(c);
    if (b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  static constexpr std::string_view kExtensions[] = {"bmp", "jpg", "jpeg", "gif", "tga", "png"};
  const std::string_view ext = PathExtension(name);
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](std::string_view e) { return ExtensionIs(name, e); }) &&
         !ext.empty();
}

bool LoadCustomFace(UiImage& image, const std::string& programDirGbk, std::string_view name, int32_t size) {
  image.Reset();
  if (!IsAcceptableFaceName(name) || size <= 0 || size > 1000) return false;
  const std::string folder = programDirGbk + "\\customface\\personalface" + std::to_string(size);
  std::filesystem::path path;
  if (!JoinInFolder(ResolvePath(folder), name, &path)) return false;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (!image.Load(NativeToGbk(path))) {
    image.Reset();
    return false;
  }
  return true;
}

int FaceNumber(int faceId) {
  const int n = faceId % kFaceCount;
  return n < 0 ? n + kFaceCount : n;
}

int DrawCustomFace(UiImage& face, ISurface* target, int32_t x, int32_t y) {
  if (!target || !face.IsValid()) return 0;
  const int32_t w = std::min(face.Width(), kCustomFaceSize), h = std::min(face.Height(), kCustomFaceSize);
  if (face.Flag()) {
    return DrawAlphaImageRectTo(target, x, y, w, h, static_cast<IAlphaSurface*>(face.Surface()), 0, 0, 0);
  }
  return target->BlitRect(x, y, w, h, face.Surface(), 0, 0, BLIT_COPY) ? 1 : 0;
}
