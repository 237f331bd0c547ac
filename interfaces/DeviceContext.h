#pragma once
// The target of BlitToDC: the window's 800 x 600 RGB565 back buffer. A plain
// record so that it crosses the library boundary without any shared code; the
// owner of the buffer presents the rectangles reported through markDirty.
#include <cstdint>

struct DeviceContext {
  uint16_t* pixels;  // top-left pixel of the back buffer
  int width;         // pixels
  int height;        // rows
  int pitchBytes;    // bytes from one row to the next
  // Tells the owner that the rectangle (x, y, w, h), already clipped to the
  // buffer, changed and must reach the screen. May be null.
  void (*markDirty)(void* owner, int x, int y, int w, int h);
  void* owner;
};
using HDC = DeviceContext*;
