#pragma once
// The dotted aim line: a Bresenham line that sets one pixel every `spacing`
// steps. The step counter starts at `phase`; a pixel is set each time it has
// advanced by `spacing` since the last set pixel, so lowering the phase by one
// per frame makes the dots march away from the start point.
#include <cstdint>
#include <vector>

#include "interfaces/ICanvas.h"

// The dotted pixels, in order from (x0, y0). Empty when phase or spacing is
// not positive enough to draw (negative phase, spacing below 1).
std::vector<POINT> DottedLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t phase,
                                    int32_t spacing);

// Draws the dots onto the canvas's target. Nothing is drawn when an end point
// lies outside the canvas, phase or spacing is out of range, or the line's
// bounding box grown by one pixel touches no dirty rectangle.
void DrawDottedLine(ICanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t phase,
                    int32_t spacing, uint16_t colour);

// The line's bounding box grown by one pixel on every side.
RECT DottedLineBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
