#pragma once
// A picture of any format the client loads, chosen by the file's extension:
// BMP, JPEG and GIF become a plain surface (drawn with the canvas's blits),
// TGA and PNG an alpha surface. A TGA's colour comes premultiplied by its
// alpha (the canvas's reader makes it so) and is drawn with the canvas's
// premultiplied alpha blit; a PNG's alpha is straight and is drawn with
// DrawAlphaImage.
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"
#include "interfaces/ICanvas.h"

class UiImage {
 public:
  // 1 when the picture was loaded; 0 for an unknown extension or a missing
  // or damaged file, which leaves the holder empty.
  int Load(std::string_view pathGbk);
  int IsValid() const;
  void Reset();
  // Draws at (x, y) in mode: a canvas blit for plain pictures, DrawAlphaImage
  // for alpha pictures. 0 when empty.
  int Draw(ICanvas* canvas, int32_t x, int32_t y, int32_t mode);
  int DrawTo(ISurface* target, int32_t x, int32_t y, int32_t mode);

  // 0 = plain surface, 1 = alpha surface.
  int Flag() const { return flag_; }
  // An alpha surface whose colour is premultiplied (a TGA picture).
  bool Premultiplied() const { return flag_ == 1 && premultiplied_; }
  // The held surface (null when empty); an IAlphaSurface when Flag() is 1.
  ISurface* Surface() const;
  int32_t Width() const;
  int32_t Height() const;

 private:
  int flag_ = 0;
  bool premultiplied_ = false;
  std::unique_ptr<XBitmap> plain_;
  std::unique_ptr<XAlphaBitmap> alpha_;
};
