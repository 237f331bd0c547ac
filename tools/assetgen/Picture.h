#pragma once
// A picture being drawn: a cairo image surface (32-bit, premultiplied) with
// the size the pack needs, and straight-alpha access to its pixels for the
// file writers.
#include <cairo.h>

#include <cstdint>

struct Rgba {
  uint8_t r, g, b, a;
};

class Picture {
 public:
  Picture(int width, int height);  // fully transparent
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  ~Picture();

  int width() const { return width_; }
  int height() const { return height_; }
  cairo_surface_t* surface() const { return surface_; }

  // Straight (un-premultiplied) colour of a pixel; call after drawing.
  Rgba At(int x, int y) const;
  void Set(int x, int y, Rgba c);

  // Direct access to premultiplied 0xAARRGGBB rows for whole-picture passes:
  // Row after drawing, then Touched before drawing again.
  uint32_t* Row(int y) const;
  void Touched() const { cairo_surface_mark_dirty(surface_); }

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
};

// A drawing context on a picture, released at the end of the scope.
class Pen {
 public:
  explicit Pen(const Picture& picture) : cr_(cairo_create(picture.surface())) {}
  ~Pen() { cairo_destroy(cr_); }
  Pen(const Pen&) = delete;
  Pen& operator=(const Pen&) = delete;
  operator cairo_t*() const { return cr_; }

 private:
  cairo_t* cr_;
};
