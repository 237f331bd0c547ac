/*
 * Walks a Bresenham line and keeps one pixel out of every `spacing` steps. DrawDottedLine checks
 * the canvas and the dirty list first, then plots the pixels that DottedLinePoints collected.
 */
#include "client/tableview/DottedLine.h"

#include <algorithm>
#include <cstdlib>

std::vector<POINT> DottedLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t phase,
                                    int32_t spacing) {
  std::vector<POINT> dots;
  if (phase < 0 || spacing < 1) return dots;
  const int32_t dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int32_t err = dx + dy;
  int32_t x = x0, y = y0;
  int64_t counter = phase, lastSet = 0;
  for (;;) {
    // With phase 3 and spacing 8 the first dot falls 5 steps from the start and the next ones 8
    // apart; with phase 8 the start pixel itself is a dot.
    if (counter - lastSet >= spacing) {
      dots.push_back({x, y});
      lastSet = counter;
    }
    // Tested after the dot, so the end pixel can be set too.
    if (x == x1 && y == y1) break;
    // Taken once for both tests, so a single step can move diagonally.
    const int32_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
    ++counter;
  }
  return dots;
}

RECT DottedLineBounds(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Right and bottom are exclusive, hence the 2: x from 5 to 10 gives 4 to 12.
  return {std::min(x0, x1) - 1, std::min(y0, y1) - 1, std::max(x0, x1) + 2, std::max(y0, y1) + 2};
}

void DrawDottedLine(ICanvas* canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t phase,
                    int32_t spacing, uint16_t colour) {
  if (!canvas || phase < 0 || spacing < 1) return;
  const int32_t w = canvas->GetWidth(), h = canvas->GetHeight();
  auto inside = [w, h](int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < w && y < h; };
  // With both ends inside, every pixel between them is inside as well, so the dots need no check
  // of their own.
  if (!inside(x0, y0) || !inside(x1, y1)) return;
  const RECT bounds = DottedLineBounds(x0, y0, x1, y1);
  if (!canvas->IntersectsDirty(&bounds)) return;
  for (const POINT& p : DottedLinePoints(x0, y0, x1, y1, phase, spacing)) {
    if (uint16_t* row = canvas->GetRow(p.y)) row[p.x] = colour;
  }
}
