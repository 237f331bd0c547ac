/*
 * Declares a canvas that can stand in for a surface while limiting its drawing to recorded
 * rectangles. Surface calls reach target_ directly or through Clipped, which aims view_ at one
 * rectangle of listA_ at a time by rewriting viewDesc_. The list calls change listA_ and listB_,
 * and singleList_ decides which of them PresentDirty reads. A target has to be set before
 * rectangles are added, since its size gives the lists their bounds.
 */
#pragma once
// The dirty-rectangle canvas: wraps a target surface (not owned), clips every
// drawing call to the rectangles of list A and presents only those (or, in
// two-list mode, those of list B).
#include "canvas/Surface.h"
#include "interfaces/ICanvas.h"

class Canvas final : public ICanvas {
 public:
  Canvas();
  virtual ~Canvas();
  // Copying is barred because view_ is tied to the viewDesc_ inside this same object; a copied
  // view would still be aimed at the original's descriptor.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // Slots 0-28: the target's operations.
  BOOL CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) override;
  BOOL Attach(int32_t w, int32_t h, void* buffer) override;
  BOOL Create(int32_t w, int32_t h) override;
  ISurface* NewView(int32_t x, int32_t y, int32_t w, int32_t h) override;
  int32_t GetWidth() override;
  int32_t GetHeight() override;
  BOOL Fill(uint16_t colour, const RECT* rect) override;
  BOOL DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour) override;
  BOOL BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx, int32_t sy,
                int32_t mode) override;
  BOOL Blit(int32_t x, int32_t y, ISurface* source, int32_t mode) override;
  BOOL BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source, int32_t sx, int32_t sy,
                     int32_t mode) override;
  BOOL BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode) override;
  BOOL FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity) override;
  BOOL DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) override;
  BOOL BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h) override;
  uint16_t* GetRow(int32_t y) override;
  SurfaceDesc* GetDesc() override;
  BOOL LoadBmp(const void* file, size_t size) override;
  BOOL SaveBmp(const char* path) override;
  ISurface* SetParam(int32_t value) override;
  int32_t GetParam() override;
  BOOL IsValid() override;
  void Release() override;
  BOOL SetDesc(SurfaceDesc* desc) override;
  BOOL Scroll(int32_t dx, int32_t dy) override;
  BOOL DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour, int32_t mode) override;
  BOOL IsTransparentAt(POINT pt) override;
  ISurface* CutDiamondTile(int32_t x, int32_t y) override;
  // Reports success without consulting the target.
  BOOL Reserved(intptr_t) override { return 1; }

  // Slots 29-58.
  ISurface* SetTarget(ISurface* target) override;
  ISurface* GetTarget() override { return target_; }
  BOOL BlitCanvasRect(int32_t x, int32_t y, int32_t w, int32_t h, ICanvas* source, int32_t sx, int32_t sy,
                      int32_t mode) override;
  BOOL BlitCanvas(int32_t x, int32_t y, ICanvas* source, int32_t mode) override;
  BOOL PresentDirty(HDC dc, int32_t xDest, int32_t yDest, int32_t x, int32_t y, int32_t w, int32_t h) override;
  void AddDirtyXYWH(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void AddDirty(const RECT* rect) override;
  void AddDirtyBoth(const RECT* rect) override;
  void MarkAllDirtyBoth() override;
  void SubtractDirtyBoth(const RECT* rect) override;
  void SubtractDirty(const RECT* rect) override;
  void ClearDirty() override;
  void MarkAllDirty() override;
  void CoalesceDirty() override;
  // Hands out the live list, not a copy, so it lasts only as long as the canvas. A caller walking
  // it with dirty::ForEach must not draw on this canvas meanwhile: Clipped uses the same cursor
  // and leaves it at the end, which would cut the outer walk short.
  DirtyRectList* GetDirtyList() override { return &listA_; }
  void AddDirtyList(DirtyRectList* list) override;
  BOOL IntersectsDirty(const RECT* rect) override;
  void AddDirtyBXYWH(int32_t x, int32_t y, int32_t w, int32_t h) override;
  void AddDirtyB(const RECT* rect) override;
  void SubtractDirtyB(const RECT* rect) override;
  void ClearDirtyB() override;
  void MarkAllDirtyB() override;
  void CoalesceDirtyB() override;
  DirtyRectList* GetDirtyListB() override { return &listB_; }
  void AddDirtyListB(DirtyRectList* list) override;
  BOOL GetSingleList() override { return singleList_; }
  // Switching modes neither copies nor clears either list, so list B may still hold what it had
  // when it was last in use.
  void SetSingleList(BOOL flag) override { singleList_ = flag; }
  BOOL IntersectsActiveDirty(const RECT* rect) override;
  int32_t OutlineDirty(ICanvas* onto, uint16_t colour) override;
  int32_t OutlineDirtyB(ICanvas* onto, uint16_t colour) override;

 private:
  // Checked on each call because the target can lose or gain its pixels without the canvas being
  // told.
  bool TargetValid() { return target_ != nullptr && target_->IsValid(); }
  void ResetBounds();
  // Points the clip view at r; false when nothing of r is on the target.
  bool PointView(const RECT& r);
  // Runs draw(view, r) once per rectangle of list A; stopAtFailure ends the
  // walk at the first call that gives 0. Forwards to the target when all is dirty.
  template <class Draw, class Whole>
  BOOL Clipped(bool stopAtFailure, Whole whole, Draw draw);
  int32_t Outline(DirtyRectList& list, ICanvas* onto, uint16_t colour);

  // Borrowed: the destructor does not release it, so the caller must keep it alive while it is
  // set.
  ISurface* target_ = nullptr;
  // Clips the drawing calls in both modes, and is also what gets presented in single-list mode.
  DirtyRectList listA_;
  DirtyRectList listB_;
  // Declared before view_ so that it is destroyed after it. Its contents are meaningful only after
  // a successful PointView, until the next one.
  SurfaceDesc viewDesc_{};
  Surface view_;
  // Starts on, so list B is ignored by PresentDirty and the Both calls until a caller turns it
  // off.
  BOOL singleList_ = 1;
};
