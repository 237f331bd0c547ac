#pragma once
// Visible text of the client: a 16-bit surface of the drawing library that is
// at the same time the pixel target of a text context. Callers select a font
// and colours into dc, draw text (TextOut, DrawText or DrawWrapped) onto the
// magenta background, and blit the surface with BLIT_KEYED so that only the
// ink is copied.
//
// Window thread only, like the text context it holds.
#include <cstdint>
#include <vector>

#include "interfaces/DeviceContext.h"
#include "interfaces/ISurface.h"
#include "interfaces/SurfaceDesc.h"
#include "interfaces/WinGeometry.h"
#include "platform/TextDc.h"

class TextBitmap {
 public:
  // Largest width or height accepted (a text strip, never a whole screen's
  // worth many times over).
  static constexpr int32_t kMaxSide = 4096;

  TextBitmap() = default;
  ~TextBitmap() { Destroy(); }
  TextBitmap(const TextBitmap&) = delete;
  TextBitmap& operator=(const TextBitmap&) = delete;

  // Makes a w x h surface filled with the colour key. reference is the
  // device the text ends up on (its pixels are always RGB 565; it must not be
  // null). 0 for a bad size, no reference, or no surface from the library;
  // an earlier bitmap is destroyed first.
  int Create(const DeviceContext* reference, int32_t w, int32_t h);
  // Every pixel = colour (nothing when there is no surface).
  void FillColour(uint16_t colour);
  // Draws text into area (the whole bitmap when null) line by line: a line
  // takes whole characters until it is at least (area width - 4) pixels wide,
  // the character that reaches the limit staying on it; lines are tmHeight +
  // lineGap apart, starting at area's top, and layout stops when the next
  // line's y reaches the area's height or the text is used up. Returns the
  // line step times the lines drawn; 0 for no text or no surface. Text ends at
  // length bytes or its first zero.
  int32_t DrawWrapped(const char* text, int32_t length, const RECT* area, int32_t unused, int32_t lineGap);
  // Frees the pixels and the surface.
  void Destroy();

  ISurface* GetSurface() const { return surface_; }
  int32_t Width() const { return desc_.width; }
  int32_t Height() const { return desc_.height; }
  int32_t Pitch() const { return desc_.pitch; }
  // Pixels per row of the pixel memory (the width rounded up to 4).
  int32_t RowPixels() const { return rowPixels_; }
  bool IsValid() const { return surface_ != nullptr && surface_->IsValid(); }

  // Selected font, colours and background mode for the text drawn here;
  // they stay selected across Destroy and Create. Draws into this bitmap's
  // pixels while it exists, into nothing otherwise.
  TextDc dc;

 private:
  ISurface* surface_ = nullptr;
  std::vector<uint16_t> pixels_;
  SurfaceDesc desc_{};
  int32_t rowPixels_ = 0;
};
