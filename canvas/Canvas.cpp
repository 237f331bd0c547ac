/*
 * Draws onto a borrowed target surface and keeps two lists of dirty rectangles. A drawing call
 * goes through Clipped, which hands it to the target unchanged when list A is all dirty and
 * otherwise repeats it per stored rectangle, with PointView aiming view_ there and the coordinates
 * shifted to match. PresentDirty copies the dirty parts to a device context, from list A or B as
 * singleList_ says. Neither step records or clears anything: rectangles must be added before the
 * draws they should let through and cleared by the caller afterwards.
 */
#include "canvas/Canvas.h"

#include <cstdio>

#include "canvas/DirtyRects.h"

// Both lists start with empty bounds, so rectangles added before a target is set are clipped away
// to nothing. PointView later rewrites viewDesc_ in place and never calls SetDesc again, so this
// one call has to tie the view to it for the canvas's whole life.
Canvas::Canvas() {
  dirty::Init(listA_);
  dirty::Init(listB_);
  view_.SetDesc(&viewDesc_);
}

Canvas::~Canvas() {
  // The clip view's descriptor is ours, not the view's to free.
  view_.SetDesc(nullptr);
}

// There is no reference count: the canvas must have come from new, and the first Release ends it.
// The target is left alone.
void Canvas::Release() { delete this; }

// Without a target the bounds become 0 x 0 and later additions are dropped. Rectangles already
// stored are not re-clipped here; PointView trims them against the target when they are used.
void Canvas::ResetBounds() {
  const int32_t w = target_ ? target_->GetWidth() : 0, h = target_ ? target_->GetHeight() : 0;
  dirty::SetBounds(listA_, w, h);
  dirty::SetBounds(listB_, w, h);
}

// Ownership does not move: the old target goes back to the caller unreleased. The rectangles in
// both lists survive the switch, only their bounds change.
ISurface* Canvas::SetTarget(ISurface* target) {
  ISurface* previous = target_;
  target_ = target;
  ResetBounds();
  return previous;
}

// The view gets the target's pitch and a pixel pointer moved to the rectangle's top left, so it
// shares the target's memory and drawing into it needs no copy back. The target must be valid.
bool Canvas::PointView(const RECT& r) {
  const SurfaceDesc& t = *target_->GetDesc();
  const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
  // Worked in 64 bits so that extreme edges cannot overflow. On a target 100 wide, a rectangle
  // from 90 to 120 gives min(30, 10) = 10 columns.
  const int64_t width = std::min<int64_t>(int64_t(r.right) - left, int64_t(t.width) - left);
  const int64_t height = std::min<int64_t>(int64_t(r.bottom) - top, int64_t(t.height) - top);
  if (width <= 0 || height <= 0) return false;
  viewDesc_ = SurfaceDesc{0, 0, int32_t(width), int32_t(height), t.pitch, draw::Row(t, top) + left, t.param, 1};
  return true;
}

// An empty list draws nothing and still returns 1. With stopAtFailure off the result is that of
// the last rectangle drawn, so an earlier 0 can be replaced by a later success.
template <class Draw, class Whole>
BOOL Canvas::Clipped(bool stopAtFailure, Whole whole, Draw draw) {
  if (!TargetValid()) return 0;
  if (listA_.allDirty) return whole();
  BOOL result = 1;
  dirty::ForEach(listA_, [&](const RECT& r) {
    // A rectangle wholly off the target is skipped and the walk goes on, leaving result as it was.
    if (!PointView(r)) return true;
    result = draw(r);
    return !(stopAtFailure && result == 0);
  });
  return result;
}

// Slots forwarded to the target.

BOOL Canvas::CreateView(ISurface* source, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Only a target is required, not a valid one, because this call, Attach and Create are what give
  // it pixels. Its size may have changed, so the bounds of both lists follow.
  if (!target_ || !target_->CreateView(source, x, y, w, h)) return 0;
  ResetBounds();
  return 1;
}
BOOL Canvas::Attach(int32_t w, int32_t h, void* buffer) {
  if (!target_ || !target_->Attach(w, h, buffer)) return 0;
  ResetBounds();
  return 1;
}
BOOL Canvas::Create(int32_t w, int32_t h) {
  if (!target_ || !target_->Create(w, h)) return 0;
  ResetBounds();
  return 1;
}
ISurface* Canvas::NewView(int32_t x, int32_t y, int32_t w, int32_t h) {
  return TargetValid() ? target_->NewView(x, y, w, h) : nullptr;
}
int32_t Canvas::GetWidth() { return TargetValid() ? target_->GetWidth() : 0; }
int32_t Canvas::GetHeight() { return TargetValid() ? target_->GetHeight() : 0; }
// Goes straight to the target, so the text is not clipped to the dirty rectangles.
BOOL Canvas::DrawDebugText(int32_t x, int32_t y, const char* text, uint16_t colour) {
  return TargetValid() ? target_->DrawDebugText(x, y, text, colour) : 0;
}
BOOL Canvas::BlitToDC(HDC dc, int32_t xDest, int32_t yDest, int32_t xSrc, int32_t ySrc, int32_t w, int32_t h) {
  return TargetValid() ? target_->BlitToDC(dc, xDest, yDest, xSrc, ySrc, w, h) : 0;
}
uint16_t* Canvas::GetRow(int32_t y) { return TargetValid() ? target_->GetRow(y) : nullptr; }
SurfaceDesc* Canvas::GetDesc() { return TargetValid() ? target_->GetDesc() : nullptr; }
// Loading and replacing the descriptor can make an empty target valid, so
// they only need a target.
BOOL Canvas::LoadBmp(const void* file, size_t size) { return target_ ? target_->LoadBmp(file, size) : 0; }
BOOL Canvas::SetDesc(SurfaceDesc* desc) { return target_ ? target_->SetDesc(desc) : 0; }
BOOL Canvas::SaveBmp(const char* path) { return TargetValid() ? target_->SaveBmp(path) : 0; }
ISurface* Canvas::SetParam(int32_t value) { return TargetValid() ? target_->SetParam(value) : nullptr; }
int32_t Canvas::GetParam() { return TargetValid() ? target_->GetParam() : 0; }
BOOL Canvas::IsValid() { return TargetValid(); }
BOOL Canvas::Scroll(int32_t dx, int32_t dy) { return TargetValid() ? target_->Scroll(dx, dy) : 0; }
// With no valid target every point counts as transparent.
BOOL Canvas::IsTransparentAt(POINT pt) { return TargetValid() ? target_->IsTransparentAt(pt) : 1; }
ISurface* Canvas::CutDiamondTile(int32_t x, int32_t y) {
  return TargetValid() ? target_->CutDiamondTile(x, y) : nullptr;
}

// Drawing clipped to list A.

BOOL Canvas::Fill(uint16_t colour, const RECT* rect) {
  // Instead of shifting the rectangle into view coordinates, this narrows the view a second time
  // to the common part and fills with no rectangle at all. A part that comes out empty reports 1,
  // since a 0 would stop the walk before the remaining rectangles.
  return Clipped(
      true, [&] { return target_->Fill(colour, rect); },
      [&](const RECT& r) {
        const RECT part = rect ? dirty::Intersect(r, *rect) : r;
        if (dirty::Empty(part) || !PointView(part)) return BOOL(1);
        return view_.Fill(colour, nullptr);
      });
}

BOOL Canvas::BlitRect(int32_t x, int32_t y, int32_t w, int32_t h, ISurface* source, int32_t sx, int32_t sy,
                      int32_t mode) {
  // Only the destination moves into view coordinates; sx and sy stay as given. An image at x = 10
  // against a rectangle starting at 30 is placed at -20, so its column 20 falls on the view's
  // first column.
  return Clipped(
      true, [&] { return target_->BlitRect(x, y, w, h, source, sx, sy, mode); },
      [&](const RECT& r) { return view_.BlitRect(x - r.left, y - r.top, w, h, source, sx, sy, mode); });
}

BOOL Canvas::Blit(int32_t x, int32_t y, ISurface* source, int32_t mode) {
  return Clipped(
      true, [&] { return target_->Blit(x, y, source, mode); },
      [&](const RECT& r) { return view_.Blit(x - r.left, y - r.top, source, mode); });
}

BOOL Canvas::BlitAlphaRect(int32_t x, int32_t y, int32_t w, int32_t h, IAlphaSurface* source, int32_t sx,
                           int32_t sy, int32_t mode) {
  return Clipped(
      true, [&] { return target_->BlitAlphaRect(x, y, w, h, source, sx, sy, mode); },
      [&](const RECT& r) { return view_.BlitAlphaRect(x - r.left, y - r.top, w, h, source, sx, sy, mode); });
}

BOOL Canvas::BlitAlpha(int32_t x, int32_t y, IAlphaSurface* source, int32_t mode) {
  return Clipped(
      true, [&] { return target_->BlitAlpha(x, y, source, mode); },
      [&](const RECT& r) { return view_.BlitAlpha(x - r.left, y - r.top, source, mode); });
}

BOOL Canvas::FillRect(const RECT* rect, uint16_t colour, int32_t mode, int32_t opacity) {
  return Clipped(
      false, [&] { return target_->FillRect(rect, colour, mode, opacity); },
      [&](const RECT& r) {
        // A null rect has to become the whole target before the shift, so that the view receives
        // the same area in its own coordinates as the target would.
        const RECT whole{0, 0, target_->GetWidth(), target_->GetHeight()};
        const RECT f = rect ? *rect : whole;
        const RECT moved{f.left - r.left, f.top - r.top, f.right - r.left, f.bottom - r.top};
        return view_.FillRect(&moved, colour, mode, opacity);
      });
}

BOOL Canvas::DrawLine(POINT p0, POINT p1, uint16_t colour, int32_t mode, int32_t opacity) {
  return Clipped(
      false, [&] { return target_->DrawLine(p0, p1, colour, mode, opacity); },
      [&](const RECT& r) {
        // Both end points are shifted and neither is cut to the rectangle, so the slope stays the
        // same in every piece and the pieces join up.
        return view_.DrawLine(POINT{p0.x - r.left, p0.y - r.top}, POINT{p1.x - r.left, p1.y - r.top}, colour, mode,
                              opacity);
      });
}

BOOL Canvas::DrawText(IGlyphFont* font, int32_t x, int32_t y, const char* text, uint16_t colour, int32_t mode) {
  return Clipped(
      true, [&] { return target_->DrawText(font, x, y, text, colour, mode); },
      [&](const RECT& r) { return view_.DrawText(font, x - r.left, y - r.top, text, colour, mode); });
}

BOOL Canvas::BlitCanvasRect(int32_t x, int32_t y, int32_t w, int32_t h, ICanvas* source, int32_t sx, int32_t sy,
                            int32_t mode) {
  // Pixels come from the source canvas's target directly; the source's own dirty lists play no
  // part. A missing source or target gives 0 even when list A is empty.
  ISurface* from = source ? source->GetTarget() : nullptr;
  if (from == nullptr) return 0;
  return Clipped(
      false, [&] { return target_->BlitRect(x, y, w, h, from, sx, sy, mode); },
      [&](const RECT& r) { return view_.BlitRect(x - r.left, y - r.top, w, h, from, sx, sy, mode); });
}

BOOL Canvas::BlitCanvas(int32_t x, int32_t y, ICanvas* source, int32_t mode) {
  ISurface* from = source ? source->GetTarget() : nullptr;
  if (from == nullptr) return 0;
  return Clipped(
      false, [&] { return target_->Blit(x, y, from, mode); },
      [&](const RECT& r) { return view_.Blit(x - r.left, y - r.top, from, mode); });
}

BOOL Canvas::PresentDirty(HDC dc, int32_t xDest, int32_t yDest, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!TargetValid()) return 0;
  // Presents from the list that IntersectsActiveDirty tests.
  DirtyRectList& list = singleList_ ? listA_ : listB_;
  if (list.allDirty) return target_->BlitToDC(dc, xDest, yDest, x, y, w, h);
  // The requested area in target coordinates, right and bottom exclusive.
  const RECT c{x, y, int32_t(int64_t(x) + w), int32_t(int64_t(y) + h)};
  BOOL result = 1;
  dirty::ForEach(list, [&](const RECT& r) {
    const RECT i = dirty::Intersect(c, r);
    if (dirty::Empty(i)) return true;
    // The offset within the requested area carries over to the destination: with x = 10 and xDest
    // = 100, a part starting at 15 lands at 105. The walk stops at the first failed copy.
    result = target_->BlitToDC(dc, xDest + i.left - x, yDest + i.top - y, i.left, i.top, i.right - i.left,
                               i.bottom - i.top);
    return result != 0;
  });
  return result;
}

// The lists.

void Canvas::AddDirtyXYWH(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Turns a size into exclusive edges: x = 10 and w = 20 give left 10, right 30. The sum is made
  // in 64 bits because signed 32-bit overflow is undefined.
  const RECT r{x, y, int32_t(int64_t(x) + w), int32_t(int64_t(y) + h)};
  AddDirty(&r);
}
void Canvas::AddDirty(const RECT* rect) {
  if (rect) dirty::Add(listA_, *rect);
}
// In single-list mode list B is left untouched, as nothing is presented from it. The other Both
// calls follow the same rule.
void Canvas::AddDirtyBoth(const RECT* rect) {
  AddDirty(rect);
  if (!singleList_) AddDirtyB(rect);
}
void Canvas::MarkAllDirtyBoth() {
  MarkAllDirty();
  if (!singleList_) MarkAllDirtyB();
}
void Canvas::SubtractDirtyBoth(const RECT* rect) {
  SubtractDirty(rect);
  if (!singleList_) SubtractDirtyB(rect);
}
void Canvas::SubtractDirty(const RECT* rect) {
  if (rect) dirty::Subtract(listA_, *rect);
}
void Canvas::ClearDirty() { dirty::Clear(listA_); }
void Canvas::MarkAllDirty() { dirty::MarkAll(listA_); }
void Canvas::CoalesceDirty() { dirty::Coalesce(listA_); }
void Canvas::AddDirtyList(DirtyRectList* list) {
  if (list) dirty::AddList(listA_, *list);
}
// Tests the list that clips drawing, whatever the mode; a null rect gives 0.
BOOL Canvas::IntersectsDirty(const RECT* rect) { return rect && dirty::Intersects(listA_, *rect); }
void Canvas::AddDirtyBXYWH(int32_t x, int32_t y, int32_t w, int32_t h) {
  const RECT r{x, y, int32_t(int64_t(x) + w), int32_t(int64_t(y) + h)};
  AddDirtyB(&r);
}
void Canvas::AddDirtyB(const RECT* rect) {
  if (rect) dirty::Add(listB_, *rect);
}
void Canvas::SubtractDirtyB(const RECT* rect) {
  if (rect) dirty::Subtract(listB_, *rect);
}
void Canvas::ClearDirtyB() { dirty::Clear(listB_); }
void Canvas::MarkAllDirtyB() { dirty::MarkAll(listB_); }
void Canvas::CoalesceDirtyB() { dirty::Coalesce(listB_); }
void Canvas::AddDirtyListB(DirtyRectList* list) {
  if (list) dirty::AddList(listB_, *list);
}
BOOL Canvas::IntersectsActiveDirty(const RECT* rect) {
  return rect && dirty::Intersects(singleList_ ? listA_ : listB_, *rect);
}

// Lines go to the surface behind onto, not through its clipping. A canvas can therefore outline
// its own list without starting a second walk over the same cursor. An all-dirty list holds no
// rectangles and gives 0.
int32_t Canvas::Outline(DirtyRectList& list, ICanvas* onto, uint16_t colour) {
  ISurface* target = onto ? onto->GetTarget() : nullptr;
  if (target == nullptr) return 0;
  int32_t outlined = 0;
  dirty::ForEach(list, [&](const RECT& r) {
    target->DrawLine(POINT{r.left, r.top}, POINT{r.left, r.bottom}, colour, LINE_SOLID, 0);
    target->DrawLine(POINT{r.left, r.top}, POINT{r.right, r.top}, colour, LINE_SOLID, 0);
    target->DrawLine(POINT{r.right, r.top}, POINT{r.right, r.bottom}, colour, LINE_SOLID, 0);
    target->DrawLine(POINT{r.left, r.bottom}, POINT{r.right, r.bottom}, colour, LINE_SOLID, 0);
    ++outlined;
    return true;
  });
  return outlined;
}

int32_t Canvas::OutlineDirty(ICanvas* onto, uint16_t colour) {
  // Debugging aid: the count goes to the diagnostic stream.
  if (listA_.count > 0) std::fprintf(stderr, "Dirty rect count is %d\r\n", int(listA_.count));
  return Outline(listA_, onto, colour);
}

int32_t Canvas::OutlineDirtyB(ICanvas* onto, uint16_t colour) { return Outline(listB_, onto, colour); }
