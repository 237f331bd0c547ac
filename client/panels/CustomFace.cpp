/*
 * Loads face pictures, built-in ones by number and custom ones by name, and turns them into
 * pixels. LoadCustomFace lets a name near the file system only after IsAcceptableFaceName has
 * passed it. The loaded image can then go to DrawCustomFace, which puts it on a surface, or to
 * MakeFaceThumbnail, which resamples it into an opaque 16-bit bitmap; LoadCardFace uses that same
 * resampler for built-in faces. The loaders empty their output first, so a failure leaves no
 * earlier picture behind.
 */
#include "client/panels/CustomFace.h"

#include <algorithm>
#include <filesystem>

#include "client/widgets/AssetManifest.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/ImageFile.h"
#include "interfaces/CanvasModes.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"

bool IsAcceptableFaceName(std::string_view name) {
  if (name.empty() || name.size() > kMaxFaceNameBytes) return false;
  if (name.find('.') == std::string_view::npos) return false;
  // A name made only of dots and spaces would be read as a parent folder by
  // some systems; a leading dot hides the file. Neither is a face picture.
  if (name.front() == '.' || name.find("..") != std::string_view::npos) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    // The second byte of a two-byte character may be any trail byte, "\\" included.
    if (GbkIsLeadByte(name[i])) {
      // A lead byte with no valid trail byte after it refuses the name. Otherwise this step and
      // the loop's own pass over both bytes, so a trail byte equal to a backslash is not taken for
      // a separator.
      if (++i >= name.size() || !GbkIsTrailByte(uint8_t(name[i]))) return false;
      continue;
    }
    const char c = name[i];
    // The casts matter where char is signed: a byte of 0x80 or more would otherwise count as below
    // 0x20. The colon is refused because Windows reads it as a drive or stream mark.
    if (uint8_t(c) < 0x20 || uint8_t(c) == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  static constexpr std::string_view kExtensions[] = {"bmp", "jpg", "jpeg", "gif", "tga", "png"};
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [&](std::string_view e) { return ExtensionIs(name, e); });
}

bool LoadCustomFace(UiImage& image, const std::string& programDirGbk, std::string_view name, int32_t size) {
  image.Reset();
  if (!IsAcceptableFaceName(name) || size <= 0 || size > 1000) return false;
  const std::string folder = programDirGbk + "\\customface\\personalface" + std::to_string(size);
  std::filesystem::path path;
  if (!JoinInFolder(ResolvePath(folder), name, &path)) return false;
  std::error_code ec;
  // With an error code the check returns false on a file system error instead of throwing. A
  // directory that carries a picture's name is refused here too.
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (!image.Load(NativeToGbk(path))) {
    image.Reset();
    return false;
  }
  return true;
}

int FaceNumber(int faceId) {
  // The remainder takes the sign of faceId: -1 gives -1, which becomes 999, while 1005 gives 5.
  const int n = faceId % kFaceCount;
  return n < 0 ? n + kFaceCount : n;
}

bool LoadCardFace(XBitmap& out, const std::string& programDirGbk, int faceNumber) {
  out.Reset();
  if (faceNumber < 0 || faceNumber >= kFaceCount) return false;
  const std::string dir = programDirGbk + "\\";
  // The large face is optional: a missing, damaged or odd-sized file only
  // means the small one is shown bigger. Both are made opaque and plain.
  UiImage large;
  if (large.Load(dir + FormatAssetPath(asset::kLargeFacePattern, faceNumber)) &&
      large.Width() == asset::kLargeFaceSize && large.Height() == asset::kLargeFaceSize &&
      MakeFaceThumbnail(large, out, asset::kLargeFaceSize, 0))
    return true;
  UiImage small;
  // The widest small face accepted is 100 / 3 = 33 pixels, so that three times its width (99)
  // still fits the box.
  if (!small.Load(dir + FormatAssetPath(asset::kFacePattern, faceNumber)) || small.Width() <= 0 ||
      small.Width() > kCustomFaceSize / 3 || small.Height() != small.Width())
    return false;
  // Whole pixels three times over, as sharp as the small drawing is.
  return MakeFaceThumbnail(small, out, small.Width() * 3, 0);
}

int DrawCustomFace(UiImage& face, ISurface* target, int32_t x, int32_t y) {
  if (!target || !face.IsValid()) return 0;
  const int32_t w = std::min(face.Width(), kCustomFaceSize), h = std::min(face.Height(), kCustomFaceSize);
  auto* alpha = static_cast<IAlphaSurface*>(face.Surface());
  // A TGA's colour is premultiplied: blended as straight alpha its soft
  // edges would be darkened twice.
  if (face.Premultiplied()) return target->BlitAlphaRect(x, y, w, h, alpha, 0, 0, ALPHA_PREMULTIPLIED) ? 1 : 0;
  // The cast pointer is used only for premultiplied or flagged images; the plain path below passes
  // the surface as it is.
  if (face.Flag()) return DrawAlphaImageRectTo(target, x, y, w, h, alpha, 0, 0, 0);
  return target->BlitRect(x, y, w, h, face.Surface(), 0, 0, BLIT_COPY) ? 1 : 0;
}

bool MakeFaceThumbnail(UiImage& face, XBitmap& out, int32_t size, uint16_t background) {
  out.Reset();
  ISurface* src = face.Surface();
  if (!face.IsValid() || !src || size <= 0 || !out.Create(size, size)) return false;
  const int32_t w = face.Width(), h = face.Height();
  const bool alpha = face.Flag() != 0;
  const bool premultiplied = face.Premultiplied();
  auto* alphaSrc = alpha ? static_cast<IAlphaSurface*>(src) : nullptr;
  const int32_t br = background >> 11, bg = (background >> 5) & 0x3F, bb = background & 0x1F;
  for (int32_t ty = 0; ty < size; ++ty) {
    uint16_t* row = out.GetRow(ty);
    // Each output row averages source rows y0 up to but not including y1, and at least one.
    // Shrinking 100 to 32, row 1 covers source rows 3 to 5; enlarging 32 to 96, rows 3, 4 and 5
    // all read source row 1. Columns work the same way.
    const int32_t y0 = ty * h / size, y1 = std::max(y0 + 1, (ty + 1) * h / size);
    for (int32_t tx = 0; tx < size; ++tx) {
      const int32_t x0 = tx * w / size, x1 = std::max(x0 + 1, (tx + 1) * w / size);
      int64_t r = 0, g = 0, b = 0, n = 0;
      for (int32_t y = y0; y < y1 && y < h; ++y) {
        const uint16_t* in = src->GetRow(y);
        const uint8_t* a = alphaSrc ? alphaSrc->GetAlphaRow(y) : nullptr;
        for (int32_t x = x0; x < x1 && x < w; ++x) {
          const int32_t o = a ? a[x] : 255;
          const int32_t pr = in[x] >> 11, pg = (in[x] >> 5) & 0x3F, pb = in[x] & 0x1F;
          // Premultiplied colour is already scaled by its opacity, so only the background is
          // weighted here. The caps keep a sum from spilling into the neighbouring channel's bits
          // when packed.
          if (premultiplied) {
            r += std::min<int32_t>(31, pr + br * (255 - o) / 255);
            g += std::min<int32_t>(63, pg + bg * (255 - o) / 255);
            b += std::min<int32_t>(31, pb + bb * (255 - o) / 255);
          } else {
            // Straight alpha weights both sides: red 31 at opacity 128 over black gives 31 * 128 /
            // 255 = 15.
            r += (pr * o + br * (255 - o)) / 255;
            g += (pg * o + bg * (255 - o)) / 255;
            b += (pb * o + bb * (255 - o)) / 255;
          }
          ++n;
        }
      }
      row[tx] = n ? uint16_t((r / n) << 11 | (g / n) << 5 | (b / n)) : background;
    }
  }
  return true;
}
