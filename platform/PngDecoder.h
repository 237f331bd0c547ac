#pragma once
// PNG files (any colour type and bit depth, interlaced or not) through libpng,
// to 8-bit colour with straight alpha.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DecodedImage.h"

// Decodes size bytes of a PNG file. On failure out is empty, the result is
// false and *error (when given) says why; nothing is read past data + size.
bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out, std::string* error = nullptr,
               const ImageLimits& limits = {});
