#pragma once
// The records every canvas surface points to. Pixels are RGB 565 (red in bits
// 15-11, green 10-5, blue 4-0), rows top-down, pitch in bytes.
#include <cstdint>

struct SurfaceDesc {
  int32_t originX;   // placement origin: where drawing operations put their source
  int32_t originY;
  int32_t width;     // pixels per row
  int32_t height;    // rows
  int32_t pitch;     // bytes from one row to the next
  uint16_t* pixels;  // first pixel of row 0
  int32_t param;     // constant opacity as a blit source; debug text colour
  int32_t isView;    // nonzero when pixels belongs to someone else
};

// A SurfaceDesc with an opacity plane: the byte of pixel (x, y) is at
// alpha + y * pitch / 2 + x (0 transparent, 255 opaque).
struct AlphaSurfaceDesc : SurfaceDesc {
  uint8_t* alpha;
  uint8_t* ownedAlpha;  // the buffer to free, or null when not ours
};
