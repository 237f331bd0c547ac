#pragma once
// JPEG files (baseline or progressive, grey, YCbCr or CMYK) through
// libjpeg-turbo, to 8-bit colour; every pixel is opaque.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/DecodedImage.h"

// Decodes size bytes of a JPEG file. A damaged file (including one that ends
// early, which the library would otherwise pad with grey) fails: out is then
// empty, the result false and *error says why.
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage* out, std::string* error = nullptr,
                const ImageLimits& limits = {});
