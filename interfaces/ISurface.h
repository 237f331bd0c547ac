#pragma once
// A 16-bit RGB 565 off-screen surface of the canvas library. Operations return
// 1 for success and 0 for failure unless noted. Objects are not reference
// counted: Release deletes.
#include <cstddef>
#include <cstdint>

#include "interfaces/CanvasModes.h"
#include "interfaces/DeviceContext.h"
#include "interfaces/HResult.h"
#include "interfaces/SurfaceDesc.h"
#include "interfaces/WinGeometry.h"

struct IAlphaSurface;
struct IGlyphFont;

struct ISurface {
  // Makes this surface a view onto (x, y, w, h) of source, clipped to it.
  virtual BOOL CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  // Uses the caller's buffer (pitch = 2w rounded up to 8 bytes); never freed here.
  virtual BOOL Attach(int32_t w, int32_t h, void* buffer) = 0;
  // Allocates a w x h surface; the pixels are not initialised.
  virtual BOOL Create(int32_t w, int32_t h) = 0;
  // A new surface viewing (x, y, w, h) of this one, or null.
  virtual ISurface* NewView(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual int32_t GetWidth() = 0;
  virtual int32_t GetHeight() = 0;
  // Solid fill of rect clipped to the surface, or of everything when rect is null.
  virtual BOOL Fill(uint16_t colour, const RECT* rect) = 0;
  virtual BOOL DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour) = 0;
  virtual BOOL BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx,
                        int32_t sy, int32_t mode) = 0;
  virtual BOOL Blit(int32_t x, int32_t y, ISurface* source, int32_t mode) = 0;
  virtual BOOL BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source,
                             int32_t sx, int32_t sy, int32_t mode) = 0;
  virtual BOOL BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode) = 0;
  virtual BOOL FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity) = 0;
  virtual BOOL DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) = 0;
  // Copies (xSrc, ySrc, w, h) to (xDest, yDest) of the device context.
  virtual BOOL BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc,
                        int32_t w, int32_t h) = 0;
  virtual uint16_t* GetRow(int32_t y) = 0;
  virtual SurfaceDesc* GetDesc() = 0;
  // Reads a BMP file image of size bytes (a TGA file image on an IAlphaSurface).
  virtual BOOL LoadBmp(const void* file, size_t size) = 0;
  virtual BOOL SaveBmp(const char* path) = 0;
  // Sets param; gives this surface, or null when it is not valid.
  virtual ISurface* SetParam(int32_t value) = 0;
  virtual int32_t GetParam() = 0;
  virtual BOOL IsValid() = 0;
  virtual void Release() = 0;
  // Makes desc the descriptor (the previous one is not freed); null detaches.
  virtual BOOL SetDesc(SurfaceDesc* desc) = 0;
  virtual BOOL Scroll(int32_t dx, int32_t dy) = 0;
  virtual BOOL DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour,
                        int32_t mode) = 0;
  virtual BOOL IsTransparentAt(POINT pt) = 0;
  // A new 64 x 32 diamond cut from (x, y), or null.
  virtual ISurface* CutDiamondTile(int32_t x, int32_t y) = 0;
  virtual BOOL Reserved(intptr_t ignored) = 0;

 protected:
  ~ISurface() = default;
};
