#pragma once
// A 32-bit drawing area for text and fills (the "memory DC" of Create), whose
// result is converted into a 16-bit canvas surface of the same size. It keeps
// its own canvas loader, as each top-level owner of surfaces does.
//
// Window thread only, like the text context it holds.
#include <cstdint>
#include <vector>

#include "client/widgets/CanvasLoader.h"
#include "interfaces/DeviceContext.h"
#include "interfaces/ISurface.h"
#include "platform/TextDc.h"

class GdiBitmap {
 public:
  // Largest width or height accepted.
  static constexpr int32_t kMaxSide = 4096;

  GdiBitmap() = default;
  ~GdiBitmap();
  GdiBitmap(const GdiBitmap&) = delete;
  GdiBitmap& operator=(const GdiBitmap&) = delete;

  // Makes a w x h area filled with magenta (0xFF00FF) and gives its text
  // context to draw on; null for a bad size or without the library. reference
  // is the device the result ends up on (unused: pixels are always converted
  // to RGB 565). An earlier area is released first.
  TextDc* Create(const DeviceContext* reference, int32_t w, int32_t h);
  // Converts the drawn pixels (0x00RRGGBB) into the surface and returns it;
  // null before a successful Create.
  ISurface* GetSurface();
  // Solid fill of the whole area with a COLORREF (0x00BBGGRR).
  void FillSolid(uint32_t colorref);

  TextDc* Dc() { return surface_ ? &dc_ : nullptr; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 private:
  void ReleaseSurface();

  CanvasLoader loader_;
  ISurface* surface_ = nullptr;
  TextDc dc_;
  // The pixels, rows top-down, 0x00RRGGBB each.
  std::vector<uint32_t> pixels_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};
