/*
 * Loads a whole picture file into memory and hands it to the decoder for the format the caller
 * names; the extension plays no part in that choice here. Failures come back as false with an
 * emptied image, and all but a missing file also leave a line on stderr. The extension helpers
 * work on the path text alone and touch no file.
 */
#include "client/widgets/ImageFile.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/GifDecoder.h"
#include "platform/JpegDecoder.h"
#include "platform/PngDecoder.h"

namespace {
// The client's largest picture is a few hundred kilobytes.
constexpr size_t kMaxImageFileBytes = 64u << 20;

const char* FormatName(ImageFileFormat format) {
  switch (format) {
    case ImageFileFormat::Png: return "PNG";
    case ImageFileFormat::Jpeg: return "JPEG";
    case ImageFileFormat::Gif: return "GIF";
  }
  return "image";
}
}  // namespace

bool ReadImageFile(std::string_view pathGbk, ImageFileFormat format, DecodedImage* out) {
  out->Clear();
  if (!FileExists(pathGbk)) return false;
  std::vector<uint8_t> bytes;
  std::string error;
  bool ok = false;
  if (!ReadWholeFile(pathGbk, bytes, kMaxImageFileBytes)) {
    error = "cannot be read or too large";
  } else {
    switch (format) {
      case ImageFileFormat::Png: ok = DecodePng(bytes.data(), bytes.size(), out, &error); break;
      case ImageFileFormat::Jpeg: ok = DecodeJpeg(bytes.data(), bytes.size(), out, &error); break;
      case ImageFileFormat::Gif: ok = DecodeGif(bytes.data(), bytes.size(), out, &error); break;
    }
  }
  if (!ok) {
    // The path view need not end in a null, so its length is passed along.
    std::fprintf(stderr, "%s %.*s: %s\n", FormatName(format), int(pathGbk.size()), pathGbk.data(), error.c_str());
    out->Clear();
  }
  return ok;
}

std::string_view PathExtension(std::string_view pathGbk) {
  const size_t dot = pathGbk.rfind('.');
  if (dot == std::string_view::npos) return {};
  return pathGbk.substr(dot + 1);
}

// Folds only the ASCII capitals of the path, so lowerExtension must be given in lower case and
// without the dot: "a.PNG" matches "png".
bool ExtensionIs(std::string_view pathGbk, std::string_view lowerExtension) {
  const std::string_view ext = PathExtension(pathGbk);
  if (ext.size() != lowerExtension.size()) return false;
  for (size_t i = 0; i < ext.size(); ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != lowerExtension[i]) return false;
  }
  return true;
}
