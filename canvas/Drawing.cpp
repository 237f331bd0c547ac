/*
 * Draws on 16-bit pixel surfaces in memory. Blits and fills first go through Place, which trims
 * the area to the destination, and then pass a Block of pointers and strides to the row kernels or
 * copy row by row. SubSource and SubAlphaSource prepare a part of a source for such a blit. Lines
 * are clipped pixel by pixel instead, and Scroll moves rows within one surface. Coordinates are
 * widened to 64 bits before arithmetic so that extreme positions do not overflow.
 */
#include "canvas/Drawing.h"

#include <algorithm>
#include <cstring>

#include "canvas/PixelMath.h"
#include "canvas/RowKernels.h"
#include "interfaces/CanvasModes.h"

namespace draw {

// Whatever is cut off at the left or top is skipped in the source as well: px = -5 and sw = 20 on
// a destination 10 wide give sx = 5, px = 0 and sw = min(15, 10) = 10. When nothing is visible it
// returns false and leaves out untouched.
bool Place(const SurfaceDesc& dst, int64_t px, int64_t py, int64_t sw, int64_t sh, Placement& out) {
  int64_t sx = 0, sy = 0;
  if (py < 0) {
    sy = -py;
    sh += py;
    py = 0;
  }
  if (px < 0) {
    sx = -px;
    sw += px;
    px = 0;
  }
  if (py >= dst.height || px >= dst.width) return false;
  sh = std::min<int64_t>(sh, dst.height - py);
  sw = std::min<int64_t>(sw, dst.width - px);
  if (sw <= 0 || sh <= 0) return false;
  out = Placement{int32_t(px), int32_t(py), int32_t(sx), int32_t(sy), int32_t(sw), int32_t(sh)};
  return true;
}

// Expects the modes from BLIT_COPY to BLIT_GRAB to be numbered as one run. Blit silently draws
// nothing for a mode without a case, so a new mode has to be added in both places.
bool HasBlitRoutine(int32_t mode) {
  return (mode >= BLIT_COPY && mode <= BLIT_GRAB) || mode == BLIT_KEYED_ALPHA;
}

// BlitAlpha does not reject other modes itself; they would take its constant-opacity path.
bool HasAlphaRoutine(int32_t mode) {
  return mode == ALPHA_PREMULTIPLIED || mode == ALPHA_PREMULTIPLIED_ALT || mode == ALPHA_CONSTANT ||
         mode == ALPHA_CONSTANT_ALT;
}

namespace {

// The rows of the placement of src in dst as one block for the kernels.
Block BlockOf(const SurfaceDesc& dst, const SurfaceDesc& src, const Placement& p, const uint8_t* alpha = nullptr) {
  // Pitch counts bytes and the strides count 16-bit pixels, hence the halving. The alpha plane
  // holds one byte per pixel, so its byte stride equals the source's pixel stride.
  return Block{Row(dst, p.dy) + p.dx, Row(src, p.sy) + p.sx, alpha, dst.pitch / 2, src.pitch / 2, alpha ? src.pitch / 2 : 0,
               p.w, p.h};
}

}  // namespace

void Blit(SurfaceDesc& dst, SurfaceDesc& src, int32_t mode) {
  // Position comes from the two origins: a destination origin of 40 and a source origin of 10 put
  // the source's left column at 30.
  const int64_t px = int64_t(dst.originX) - src.originX;
  const int64_t py = int64_t(dst.originY) - src.originY;
  Placement p;
  if (!Place(dst, px, py, src.width, src.height, p)) return;
  const RowKernels& k = Kernels();
  const Block b = BlockOf(dst, src, p);
  switch (mode) {
    case BLIT_COPY:
      // Uses memmove because source and destination may be views of the same pixels and overlap
      // within a row.
      for (int y = 0; y < b.h; ++y) std::memmove(b.d + y * b.dStride, b.s + y * b.sStride, size_t(b.w) * 2);
      break;
    case BLIT_GRAB:
      // The destination's pixels at the source's placement go into the source.
      for (int y = 0; y < b.h; ++y)
        std::memmove(const_cast<uint16_t*>(b.s + y * b.sStride), b.d + y * b.dStride, size_t(b.w) * 2);
      break;
    case BLIT_KEYED: k.keyed(b); break;
    case BLIT_ADD: k.add(b); break;
    case BLIT_SUB: k.sub(b); break;
    case BLIT_ALPHA: k.lerp(b, pixel::BlitAlphaWeight(src.param)); break;
    case BLIT_KEYED_ALPHA: k.keyedLerp(b, pixel::BlitAlphaWeight(src.param)); break;
    default: break;
  }
}

void BlitAlpha(SurfaceDesc& dst, const AlphaSurfaceDesc& src, int32_t mode) {
  const int64_t px = int64_t(dst.originX) - src.originX;
  const int64_t py = int64_t(dst.originY) - src.originY;
  Placement p;
  if (!Place(dst, px, py, src.width, src.height, p)) return;
  const Block b = BlockOf(dst, src, p, AlphaRow(src, p.sy) + p.sx);
  // The constant path takes its opacity from the source's param, reduced to 5 bits: 255 becomes
  // 31.
  if (mode == ALPHA_PREMULTIPLIED || mode == ALPHA_PREMULTIPLIED_ALT) Kernels().premultiplied(b);
  else Kernels().opaqueLerp(b, uint16_t(uint16_t(src.param) >> 3));
}

// Builds a descriptor for part of src that shares its pixels. Columns asked for left of the source
// push the target position right: sx = -5, w = 20 and x = 100 give 15 columns from column 0,
// placed at 105. On failure x, y and out stay as they were.
bool SubSource(const SurfaceDesc& src, int32_t& x, int32_t& y, int32_t w, int32_t h, int32_t sx, int32_t sy,
               SurfaceDesc& out) {
  int64_t cx = sx, cy = sy, cw = w, ch = h, px = x, py = y;
  if (cx < 0) {
    cw += cx;
    px -= cx;
    cx = 0;
  }
  if (cy < 0) {
    ch += cy;
    py -= cy;
    cy = 0;
  }
  cw = std::min<int64_t>(cw, int64_t(src.width) - cx);
  ch = std::min<int64_t>(ch, int64_t(src.height) - cy);
  if (cw <= 0 || ch <= 0 || px > INT32_MAX || py > INT32_MAX) return false;
  out = src;
  out.originX = 0;
  out.originY = 0;
  out.width = int32_t(cw);
  out.height = int32_t(ch);
  out.pixels = Row(src, cy) + cx;
  out.isView = 1;
  x = int32_t(px);
  y = int32_t(py);
  return true;
}

bool SubAlphaSource(const AlphaSurfaceDesc& src, int32_t& x, int32_t& y, int32_t w, int32_t h, int32_t sx,
                    int32_t sy, AlphaSurfaceDesc& out) {
  // SubSource fills only the SurfaceDesc part of out, so the alpha fields must be copied first.
  // Unlike there, out is overwritten even when the result is false.
  out = src;
  if (!SubSource(src, x, y, w, h, sx, sy, out)) return false;
  // The alpha plane moves by the same amount as the pixels.
  const int64_t cx = std::max(sx, 0), cy = std::max(sy, 0);
  out.alpha = AlphaRow(src, cy) + cx;
  // The plane still belongs to src; clearing this keeps the part from claiming it.
  out.ownedAlpha = nullptr;
  return true;
}

void FillSolid(SurfaceDesc& dst, int64_t x, int64_t y, int64_t w, int64_t h, uint16_t colour) {
  Placement p;
  if (!Place(dst, x, y, w, h, p)) return;
  Kernels().fill(Block{Row(dst, p.dy) + p.dx, nullptr, nullptr, dst.pitch / 2, 0, 0, p.w, p.h}, colour);
}

void FillAlpha(SurfaceDesc& dst, int64_t x, int64_t y, int64_t w, int64_t h, uint16_t colour, int32_t opacity) {
  Placement p;
  if (!Place(dst, x, y, w, h, p)) return;
  // The two weights add up to 32: opacity 128 gives 16 and 16, 255 gives 31 and 1. Opacity should
  // not exceed 256, where wd reaches 0. The colour is scaled once here, leaving only the
  // destination to be weighted per pixel.
  const uint16_t wc = uint16_t(uint16_t(opacity) >> 3);
  const uint16_t wd = uint16_t(32 - wc);
  const uint16_t prescaled = pixel::ScaleByW(colour, wc);
  Kernels().fillAlpha(Block{Row(dst, p.dy) + p.dx, nullptr, nullptr, dst.pitch / 2, 0, 0, p.w, p.h}, prescaled, wd);
}

namespace {

// Holds what stays the same along a line, so that the stepping code deals only in positions. Plot
// drops points outside the surface, which lets callers step through them.
struct LinePen {
  SurfaceDesc& dst;
  uint16_t colour;
  int32_t mode;
  uint32_t a5;
  void Plot(int64_t x, int64_t y) const {
    if (x < 0 || y < 0 || x >= dst.width || y >= dst.height) return;
    uint16_t& p = Row(dst, y)[x];
    if (mode == LINE_ALPHA) p = pixel::LineBlend(p, colour, a5);
    else if (mode == LINE_XOR) p = uint16_t(p ^ colour);
    else p = colour;
  }
};

}  // namespace

// The end points can be swapped without changing the pixels, since drawing starts from the left or
// upper end either way. The far end is left out, so a line whose ends coincide draws nothing.
void DrawLine(SurfaceDesc& dst, POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) {
  const LinePen pen{dst, colour, mode, uint32_t(opacity) >> 3};
  const int64_t dx = int64_t(p1.x) - p0.x, dy = int64_t(p1.y) - p0.y;
  const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  if (dx == 0 && dy == 0) return;
  if (dy == 0 || dx == 0) {
    // A straight run from the smaller end, without the far end point: only
    // the part inside the surface is visited.
    const bool horizontal = dy == 0;
    const int64_t from = horizontal ? std::min(p0.x, p1.x) : std::min(p0.y, p1.y);
    const int64_t len = horizontal ? adx : ady;
    const int64_t limit = horizontal ? dst.width : dst.height;
    // From (2,5) to (6,5) this plots columns 2 to 5. Starting at 0 or later and stopping at the
    // limit keeps very long lines cheap.
    for (int64_t i = std::max<int64_t>(from, 0); i < from + len && i < limit; ++i)
      horizontal ? pen.Plot(i, p0.y) : pen.Plot(p0.x, i);
    return;
  }
  // Bresenham from the left end; downwards when dx and dy share a sign.
  const POINT start = dx > 0 ? p0 : p1;
  const bool down = (dx > 0) == (dy > 0);
  const int64_t ystep = down ? 1 : -1;
  int64_t x = start.x, y = start.y;
  const bool stepAlongX = adx >= ady;
  const int64_t major = stepAlongX ? adx : ady, minor = stepAlongX ? ady : adx;
  // The sign of e tells whether the minor axis steps too. From (0,0) to (4,2) it starts at 0 and
  // the pixels are (0,0), (1,1), (2,1) and (3,2).
  int64_t e = 2 * minor - major;
  for (int64_t i = 0; i < major; ++i) {
    // Both coordinates move one way only, so once the line has left on the side it is heading for,
    // it cannot come back. Points before the surface are stepped over and dropped by Plot.
    if (x >= dst.width || (down && y >= dst.height) || (!down && y < 0)) break;
    pen.Plot(x, y);
    if (e < 0) {
      e += 2 * minor;
    } else {
      if (stepAlongX) y += ystep;
      else x += 1;
      e += 2 * minor - 2 * major;
    }
    if (stepAlongX) x += 1;
    else y += ystep;
  }
}

// A shift as large as the surface moves nothing and returns false. The strip uncovered by the move
// keeps its old pixels, so the caller has to redraw it.
bool Scroll(SurfaceDesc& dst, int32_t dx, int32_t dy) {
  const int64_t adx = dx < 0 ? -int64_t(dx) : dx, ady = dy < 0 ? -int64_t(dy) : dy;
  if (adx >= dst.width || ady >= dst.height) return false;
  const int64_t w = dst.width - adx, h = dst.height - ady;
  const int64_t fromX = dx < 0 ? adx : 0, toX = dx < 0 ? 0 : dx;
  // Rows are visited away from the direction of the move so that no source
  // row is overwritten before it is read.
  for (int64_t i = 0; i < h; ++i) {
    // With height 10 and dy = 3, seven rows move, starting with row 6 to row 9, then 5 to 8.
    // Upward moves start at row ady and go down.
    const int64_t y = dy > 0 ? h - 1 - i : ady + i;
    // When dy is 0 a row is moved onto itself, and memmove copes with the overlap.
    std::memmove(Row(dst, y + dy) + toX, Row(dst, y) + fromX, size_t(w) * 2);
  }
  return true;
}

}  // namespace draw
