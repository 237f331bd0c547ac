#pragma once
// A dirty-rectangle wrapper around a target surface: slots 0-28 act on the
// target (drawing clipped to the dirty rectangles), the rest manage the lists.
#include "interfaces/DirtyRectList.h"
#include "interfaces/IAlphaSurface.h"

struct ICanvas : ISurface {
  virtual ISurface* SetTarget(ISurface* target) = 0;  // gives the previous target
  virtual ISurface* GetTarget() = 0;
  virtual BOOL BlitCanvasRect(int32_t x, int32_t y, int32_t w, int32_t h, ICanvas* source,
                              int32_t sx, int32_t sy, int32_t mode) = 0;
  virtual BOOL BlitCanvas(int32_t x, int32_t y, ICanvas* source, int32_t mode) = 0;
  // Copies the dirty parts of (x, y, w, h) to the device context at (xDest, yDest).
  virtual BOOL PresentDirty(HDC dc, int32_t xDest, int32_t yDest, int32_t x, int32_t y, int32_t w,
                            int32_t h) = 0;
  virtual void AddDirtyXYWH(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void AddDirty(const RECT* rect) = 0;
  virtual void AddDirtyBoth(const RECT* rect) = 0;
  virtual void MarkAllDirtyBoth() = 0;
  virtual void SubtractDirtyBoth(const RECT* rect) = 0;
  virtual void SubtractDirty(const RECT* rect) = 0;
  virtual void ClearDirty() = 0;
  virtual void MarkAllDirty() = 0;
  virtual void CoalesceDirty() = 0;
  virtual DirtyRectList* GetDirtyList() = 0;
  virtual void AddDirtyList(DirtyRectList* list) = 0;
  virtual BOOL IntersectsDirty(const RECT* rect) = 0;
  virtual void AddDirtyBXYWH(int32_t x, int32_t y, int32_t w, int32_t h) = 0;
  virtual void AddDirtyB(const RECT* rect) = 0;
  virtual void SubtractDirtyB(const RECT* rect) = 0;
  virtual void ClearDirtyB() = 0;
  virtual void MarkAllDirtyB() = 0;
  virtual void CoalesceDirtyB() = 0;
  virtual DirtyRectList* GetDirtyListB() = 0;
  virtual void AddDirtyListB(DirtyRectList* list) = 0;
  virtual BOOL GetSingleList() = 0;
  virtual void SetSingleList(BOOL flag) = 0;
  virtual BOOL IntersectsActiveDirty(const RECT* rect) = 0;
  // Debugging: outlines the rectangles on onto's target; gives their number.
  virtual int32_t OutlineDirty(ICanvas* onto, uint16_t colour) = 0;
  virtual int32_t OutlineDirtyB(ICanvas* onto, uint16_t colour) = 0;

 protected:
  ~ICanvas() = default;
};
