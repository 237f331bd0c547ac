/*
 * Turns a line count into a thumb's length and place, and mouse points back into a fraction for
 * the owner. SetScrollInfo sizes and places the thumb without calling the owner; only DragTo, fed
 * by the mouse, does that. RebuildThumb composes the picture again whenever the length or the look
 * changes, and Draw just copies it.
 */
#include "client/widgets/SkinScrollBar.h"

#include <algorithm>

#include "platform/Gbk.h"
#include "platform/WindowMessages.h"

int SkinScrollBar::OnCreate() {
  // Relative to the program directory, which is the current directory.
  thumbSource_.LoadFile(GbkText("image\\Theme\\v_Thumb.bmp"));
  return 1;
}

void SkinScrollBar::SetScrollInfo(int32_t total, int32_t visible, int32_t pos) {
  // Dropped before the early return below, because Draw tests only this image: with it gone,
  // nothing is painted when all lines fit.
  thumbImage_.Reset();
  if (visible >= total) {
    thumbLength_ = 0;
    Invalidate();  // the old thumb must go from the screen
    return;
  }
  const int32_t h = GetLocalRect().bottom;
  // On a bar 200 high, 25 visible lines of 100 give a thumb of 50; 25 of 1000 would give 5, which
  // is raised to kMinThumb.
  thumbLength_ = std::max(kMinThumb, int32_t(double(h) * double(visible) / double(total)));
  RebuildThumb();
  pos = std::min(std::max(pos, 0), total);
  thumbTop_ = int32_t(double(h - thumbLength_) * double(pos) / double(total - visible));
  // A first line past the last page still keeps the thumb on the bar.
  thumbTop_ = std::max(0, std::min(thumbTop_, h - thumbLength_));
  Invalidate();
}

void SkinScrollBar::RebuildThumb() {
  if (thumbLength_ == 0) return;
  const int32_t a = thumbSource_.GetWidth() / 3;
  const int32_t srcH = thumbSource_.GetHeight();
  if (a <= 0 || srcH <= 0) return;
  const int32_t col = pressed_ ? 2 * a : hover_ ? a : 0;
  ISurface* src = thumbSource_.GetSurface();
  if (!thumbImage_.Create(a, thumbLength_)) return;
  thumbImage_.BlitRect(0, 0, a, 5, src, col, 0, BLIT_COPY);
  // The outer 5 rows at each end are copied once. For a length of 37 the middle runs from 5 to 32,
  // filled by pieces of 10, 10 and 7.
  const int32_t middleEnd = thumbLength_ - 5;
  for (int32_t y = 5; y < middleEnd;) {
    const int32_t piece = std::min(10, middleEnd - y);
    thumbImage_.BlitRect(0, y, a, piece, src, col, 5, BLIT_COPY);
    y += piece;
  }
  thumbImage_.BlitRect(0, middleEnd, a, 5, src, col, srcH - 5, BLIT_COPY);
  Invalidate();
}

void SkinScrollBar::DragTo(int32_t localX, int32_t localY) {
  const RECT local = GetLocalRect();
  if (thumbLength_ == 0 || localX < 0 || localX >= local.right || localY < 0 || localY >= local.bottom) return;
  const int32_t range = local.bottom - thumbLength_;
  thumbTop_ = std::max(0, std::min(localY - thumbLength_ / 2, range));
  Invalidate();
  if (owner && range > 0) owner(float(thumbTop_) / float(range));
}

int32_t SkinScrollBar::Draw(ICanvas* canvas) {
  if (!thumbImage_.IsValid()) return 0;
  const RECT r = WindowRect();
  canvas->Blit(r.left, r.top + thumbTop_, thumbImage_.GetSurface(), BLIT_COPY);
  return 0;
}

int32_t SkinScrollBar::OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) {
  const RECT r = WindowRect();
  const int32_t x = PointParamX(lParam) - r.left, y = PointParamY(lParam) - r.top;
  switch (msg) {
    case WM_MOUSEMOVE:
      if (!hover_) {
        hover_ = 1;
        RebuildThumb();
      }
      if (pressed_) {
        DragTo(x, y);
        *handled = 1;
      }
      return 1;
    case WM_LBUTTONDOWN:
      if (!pressed_) {
        pressed_ = 1;
        RebuildThumb();
      }
      DragTo(x, y);
      if (Site()) Site()->SetCapture(this, 1);
      *handled = 1;
      return 1;
    case WM_LBUTTONUP:
      if (pressed_) {
        pressed_ = 0;
        RebuildThumb();
      }
      DragTo(x, y);
      if (Site()) Site()->SetCapture(this, 0);
      *handled = 1;
      return 1;
    case WM_MOUSELEAVE:
      // Only the hover flag falls; a thumb still pressed keeps its pressed column, because
      // RebuildThumb tests that flag first.
      hover_ = 0;
      RebuildThumb();
      *handled = 1;
      return 1;
    default: return 0;
  }
}
