#pragma once
// The window's back buffer: 16-bit RGB565 pixels, top-down, all drawing of
// the program lands here (through the DeviceContext record the drawing
// library blits to). Changed rectangles are collected and presented later.
#include <cstdint>
#include <vector>

#include "interfaces/DeviceContext.h"

struct DirtyRect {
  int x, y, w, h;
};

class BackBuffer {
 public:
  explicit BackBuffer(int width = 800, int height = 600);
  BackBuffer(const BackBuffer&) = delete;
  BackBuffer& operator=(const BackBuffer&) = delete;

  // The record handed to BlitToDC; its markDirty lands in MarkDirty.
  DeviceContext* Dc() { return &dc_; }
  uint16_t* Pixels() { return pixels_.data(); }
  const uint16_t* Pixels() const { return pixels_.data(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int PitchBytes() const { return width_ * 2; }

  // Clips to the buffer and remembers the rectangle. A rectangle inside one
  // already held is dropped; ones it covers are replaced; past 64 rectangles
  // they collapse into their bounding box.
  void MarkDirty(int x, int y, int w, int h);
  void MarkAllDirty() { MarkDirty(0, 0, width_, height_); }
  bool HasDirty() const { return !dirty_.empty(); }
  std::vector<DirtyRect> TakeDirty();

 private:
  static void OnMarkDirty(void* owner, int x, int y, int w, int h);
  int width_;
  int height_;
  std::vector<uint16_t> pixels_;
  std::vector<DirtyRect> dirty_;
  DeviceContext dc_;
};
