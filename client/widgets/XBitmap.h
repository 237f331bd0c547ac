#pragma once
// A plain (RGB 565) picture of the client: owns one canvas surface, made
// through the image loader on construction and replaced by every load. The
// surface operations are forwarded under their own names and give 0 (or
// null) when there is no surface object; Release gives the surface object
// back and leaves the wrapper empty until Reset.
#include <cstdint>
#include <string_view>

#include "interfaces/ISurface.h"
#include "platform/DecodedImage.h"

// A Windows colour value: 0x00BBGGRR (red in the low byte).
using COLORREF = uint32_t;

class XBitmap {
 public:
  XBitmap();
  virtual ~XBitmap();
  XBitmap(const XBitmap&) = delete;
  XBitmap& operator=(const XBitmap&) = delete;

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

  // The surface for blits (null when released or without the library).
  ISurface* GetSurface() const { return surface_; }

  // Loads a BMP file. Names with another extension (or none) are accepted
  // without loading anything (1); a missing or unreadable file gives 0.
  int LoadFile(std::string_view pathGbk);
  // Copies a decoded picture (JPEG, GIF) as RGB 565; 0 for an empty one.
  int LoadFromDecodedImage(const DecodedImage& image);
  // "<current directory>\faces\<n>.bmp".
  void LoadFaceBmp(int n);
  // Releases the surface and makes a new empty one.
  void Reset();
  // Every pixel = *colour; 0 for a null colour or an invalid surface.
  int FillColour(const uint16_t* colour);
  // Pixels whose red, green and blue fields lie within the tolerances of c
  // (tolR >> 3, tolG >> 2, tolB >> 3 fields either side) become COLOUR_KEY.
  void ReplaceColourRange(uint16_t c, int32_t tolR, int32_t tolG, int32_t tolB);
  // Solid fill of r (the whole surface when null) with a COLORREF.
  void FillRectGdi(COLORREF colour, const RECT* r);
  // Draws text (GBK) into r (the whole surface when null) with a point font
  // (tenths of a point, GBK face name), colour and DrawText format; only the
  // ink reaches the picture. Returns the width of the whole text in pixels, or
  // 0 without text or a valid surface.
  int32_t DrawTextInto(const char* text, const RECT* r, COLORREF colour, int32_t pointSize, const char* faceName,
                       uint32_t format);
  // Replaces the picture by a copy rotated by angle radians about its top-left
  // corner, on a magenta background; black pixels become transparent too.
  HRESULT Rotate(double angle);

 protected:
  // Makes a new empty surface object when there is none; false without one.
  bool EnsureSurface();
  ISurface* surface_ = nullptr;
};
