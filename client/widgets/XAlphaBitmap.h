#pragma once
// A picture with one opacity byte per pixel: owns one canvas alpha surface,
// made through the image loader on construction and replaced by every load.
// TGA files come in premultiplied (for the canvas's own alpha blits), PNG
// files with straight alpha (for DrawAlphaImage). The alpha surface
// operations are forwarded under their own names and give 0 (or null)
// without a surface object; Release gives it back and leaves the wrapper
// empty until Reset or the next TGA load.
#include <cstdint>
#include <string_view>

#include "interfaces/IAlphaSurface.h"
#include "platform/DecodedImage.h"

class XAlphaBitmap {
 public:
  XAlphaBitmap();
  virtual ~XAlphaBitmap();
  XAlphaBitmap(const XAlphaBitmap&) = delete;
  XAlphaBitmap& operator=(const XAlphaBitmap&) = delete;

  // The surface operations, forwarded.
  virtual BOOL CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h);
  virtual BOOL Attach(int32_t w, int32_t h, void* buffer);
  virtual BOOL Create(int32_t w, int32_t h);
  virtual ISurface* NewView(int32_t x, int32_t y, int32_t w, int32_t h);
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  // Only on a valid surface.
  virtual BOOL Fill(uint16_t colour, const RECT* rect);
  virtual BOOL DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour);
  virtual BOOL BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx, int32_t sy,
                        int32_t mode);
  virtual BOOL Blit(int32_t x, int32_t y, ISurface* source, int32_t mode);
  virtual BOOL BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source, int32_t sx,
                             int32_t sy, int32_t mode);
  virtual BOOL BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode);
  virtual BOOL FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity);
  virtual BOOL DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity);
  virtual BOOL BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h);
  virtual uint16_t* GetRow(int32_t y);
  virtual SurfaceDesc* GetDesc();
  virtual BOOL LoadBmp(const void* file, size_t size);
  virtual BOOL SaveBmp(const char* path);
  virtual ISurface* SetParam(int32_t value);
  virtual int32_t GetParam();
  virtual BOOL IsValid();
  // Releases the surface object; the wrapper stays empty until Reset.
  virtual void Release();
  virtual BOOL SetDesc(SurfaceDesc* desc);
  virtual BOOL Scroll(int32_t dx, int32_t dy);
  virtual BOOL DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour, int32_t mode);
  virtual BOOL IsTransparentAt(POINT pt);
  virtual ISurface* CutDiamondTile(int32_t x, int32_t y);
  virtual BOOL Reserved(intptr_t ignored);
  virtual BOOL LoadTga(const void* file, size_t size);
  // Only on a valid surface.
  virtual BOOL SaveTga(const char* path);
  virtual uint8_t* GetAlphaRow(int32_t y);
  virtual BOOL FillAlpha(int32_t value);
  // Only when both surfaces are valid.
  virtual BOOL CompositeOver(IAlphaSurface* other);
  // Only on a valid surface and with both file images given.
  virtual BOOL LoadBmpPair(const void* colour, size_t colourSize, const void* opacity, size_t opacitySize);
  // Only when this surface and both sources are valid.
  virtual BOOL BuildFromMask(ISurface* colour, int32_t cx, int32_t cy, ISurface* mask, int32_t mx, int32_t my,
                             int32_t w, int32_t h);

  // The surface for drawing (null when released or without the library).
  IAlphaSurface* GetSurface() const { return surface_; }

  // Loads a TGA file (premultiplied colour); 0 when it cannot be read.
  int LoadTgaFile(std::string_view pathGbk);
  // Loads a PNG file with straight alpha; 0 when it is missing or damaged
  // (a damaged file also writes one stderr line).
  int LoadPngFile(std::string_view pathGbk);
  // Copies a decoded picture with its opacity bytes; 0 for an empty one.
  int LoadFromDecodedImage(const DecodedImage& image);
  // Releases the surface and makes a new empty one.
  void Reset();
  // Flips the picture: rows reversed (vertical nonzero) or each row reversed.
  HRESULT Mirror(int vertical);
  // Becomes a copy of the whole of src.
  int CopyFrom(IAlphaSurface* src);
  // Copies (sx, sy, w, h) of src to (x, y), clipped to both surfaces.
  int CopyRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* src, int32_t sx, int32_t sy);

 private:
  bool EnsureSurface();
  // Replaces the surface by a new one of w x h; false when that fails.
  bool Recreate(int w, int h);
  IAlphaSurface* surface_ = nullptr;
};
