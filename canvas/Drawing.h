#pragma once
// The drawing routines on surface descriptors, shared by every surface class
// and the canvas: placement and clipping, the blit modes, fills, lines and
// scrolling. A routine never touches a pixel outside the clipped rectangle.
#include <cstdint>

#include "interfaces/SurfaceDesc.h"
#include "interfaces/WinGeometry.h"

namespace draw {

inline bool HasPixels(const SurfaceDesc* d) { return d != nullptr && d->pixels != nullptr; }
inline bool HasAlpha(const AlphaSurfaceDesc* d) { return HasPixels(d) && d->alpha != nullptr; }

inline uint16_t* Row(const SurfaceDesc& d, int64_t y) {
  return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d.pixels) + y * d.pitch);
}
inline uint8_t* AlphaRow(const AlphaSurfaceDesc& d, int64_t y) { return d.alpha + y * (d.pitch / 2); }

// The part of a sw x sh source placed at (px, py) that lies inside the
// destination: w x h pixels from source (sx, sy) to destination (dx, dy).
struct Placement {
  int32_t dx, dy, sx, sy, w, h;
};
bool Place(const SurfaceDesc& dst, int64_t px, int64_t py, int64_t sw, int64_t sh, Placement& out);

bool HasBlitRoutine(int32_t mode);
bool HasAlphaRoutine(int32_t mode);

// Blits src at (dst.origin - src.origin). The mode must have a routine.
void Blit(SurfaceDesc& dst, SurfaceDesc& src, int32_t mode);
void BlitAlpha(SurfaceDesc& dst, const AlphaSurfaceDesc& src, int32_t mode);

// The source record a *Rect blit uses: (sx, sy, w, h) of src with origin
// (0, 0). False when nothing of the source remains. A negative sx or sy
// moves the drawing position (x, y) instead of reading before the source.
bool SubSource(const SurfaceDesc& src, int32_t& x, int32_t& y, int32_t w, int32_t h, int32_t sx, int32_t sy,
               SurfaceDesc& out);
bool SubAlphaSource(const AlphaSurfaceDesc& src, int32_t& x, int32_t& y, int32_t w, int32_t h, int32_t sx,
                    int32_t sy, AlphaSurfaceDesc& out);

// Solid fill of the w x h rectangle at (x, y), clipped.
void FillSolid(SurfaceDesc& dst, int64_t x, int64_t y, int64_t w, int64_t h, uint16_t colour);
// FILL_ALPHA with opacity (nonzero) of the w x h rectangle at (x, y), clipped.
void FillAlpha(SurfaceDesc& dst, int64_t x, int64_t y, int64_t w, int64_t h, uint16_t colour, int32_t opacity);

void DrawLine(SurfaceDesc& dst, POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity);
bool Scroll(SurfaceDesc& dst, int32_t dx, int32_t dy);

}  // namespace draw
