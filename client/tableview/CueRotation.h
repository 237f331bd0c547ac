#pragma once
// Turns the cue picture towards the aim: a bilinear rotation about the
// picture's centre in 16.16 fixed point, and the conversion of the result to
// the RGB565 + alpha pixels the cue is drawn from.
#include <cstdint>
#include <vector>

#include "client/tableview/RgbaImage.h"

struct RotatedImage {
  RgbaImage image;     // the size of the rotated bounding box
  int32_t hotX = 0;    // where the source point (width, height / 2), the cue tip, ended up
  int32_t hotY = 0;
};

// Rotates src about its centre by angle radians; positive angles turn
// clockwise on the screen (y grows downwards). Samples outside the source
// count as fully transparent black. An invalid source gives an empty result.
RotatedImage RotateBilinear(const RgbaImage& src, float angle);

// The size of src's bounding box after the rotation, rounded to whole pixels.
void RotatedSize(int32_t w, int32_t h, float angle, int32_t& outW, int32_t& outH);

// Converts a rotated picture to RGB565 colours and alpha bytes (w * h each):
// alpha 0 becomes colour 0, opaque pixels keep their colour, and partly
// transparent ones have each channel c replaced by min(a, c - ((256 - a) * k >> 8))
// clamped at 0, where k is that channel of the first pixel when it is fully
// transparent (else 0). That keeps every channel at or below its alpha, so the
// edges blend cleanly over the cloth.
void ToColourAndAlpha(const RgbaImage& image, std::vector<uint16_t>& colour, std::vector<uint8_t>& alpha);
