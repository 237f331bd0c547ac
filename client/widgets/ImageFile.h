#pragma once
// Reading PNG, JPEG and GIF files for the image wrappers: a program path
// (GBK, '\' separators) through the platform's path resolution and decoders.
#include <cstdint>
#include <string_view>

#include "platform/DecodedImage.h"

enum class ImageFileFormat { Png, Jpeg, Gif };

// False with out empty when the file is missing (silently: a missing picture
// simply stays empty) or damaged (with one stderr line naming the file).
bool ReadImageFile(std::string_view pathGbk, ImageFileFormat format, DecodedImage* out);

// The extension of a path (the text after its last dot; empty without a dot),
// lower-cased for comparison.
std::string_view PathExtension(std::string_view pathGbk);
bool ExtensionIs(std::string_view pathGbk, std::string_view lowerExtension);

// 0x00RRGGBB to RGB 565: the top 5, 6 and 5 bits of red, green and blue.
constexpr uint16_t Rgb565FromRgb(uint32_t v) {
  return uint16_t(((v >> 19) & 0x1F) << 11 | ((v >> 10) << 5 & 0x07E0) | ((v >> 3) & 0x1F));
}
