#pragma once
// The client's own blending of alpha pictures with straight (not
// premultiplied) alpha, for PNG pictures and fades:
//   mode & 3 == 0  per-pixel alpha, mixed at 6-bit precision for green and
//                  5-bit for red and blue, rounded;
//   other modes    constant opacity (the picture's param) times per-pixel alpha.
// The canvas forms draw only when the rectangle touches the canvas's dirty
// rectangles (and then draw the whole rectangle); the "To" forms draw onto a
// plain surface. All give 1 on success, 0 for a missing or invalid target or
// picture, or a rectangle that clips away.
#include <cstdint>

#include "interfaces/ICanvas.h"

int DrawAlphaImageRect(ICanvas* canvas, int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* image, int32_t sx,
                       int32_t sy, int32_t mode);
int DrawAlphaImage(ICanvas* canvas, int32_t x, int32_t y, IAlphaSurface* image, int32_t mode);
int DrawAlphaImageRectTo(ISurface* target, int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* image,
                         int32_t sx, int32_t sy, int32_t mode);
int DrawAlphaImageTo(ISurface* target, int32_t x, int32_t y, IAlphaSurface* image, int32_t mode);
