/*
 * Maps a position in a range to a filled bar and a thumb offset, and mouse points back to a
 * position. SetPos is the centre: it clamps, recomposes the bar, moves the thumb and then tells
 * the listener. Presses and drags reach it through PosAt. The pixel sums rest on the sizes of the
 * pictures loaded in OnCreate.
 */
#include "client/widgets/SkinSlider.h"

#include <algorithm>

#include "platform/Gbk.h"
#include "platform/WindowMessages.h"

int SkinSlider::OnCreate() {
  background_.LoadFile(GbkText("image\\theme\\slider_bk.bmp"));
  thumb_.LoadFile(GbkText("image\\theme\\Thumb.bmp"));
  leftCap_.LoadFile(GbkText("image\\theme\\slider_left.bmp"));
  centre_.LoadFile(GbkText("image\\theme\\slider_center.bmp"));
  rightCap_.LoadFile(GbkText("image\\theme\\slider_right.bmp"));
  // The bar is 2 pixels smaller than the groove each way, and Draw places it one pixel further in,
  // so the groove's edge stays visible.
  const int32_t bw = background_.GetWidth() - 2, bh = background_.GetHeight() - 2;
  if (bw > 0 && bh > 0 && bar_.Create(bw, bh)) bar_.Fill(COLOUR_KEY, nullptr);
  const RECT* r = GetRect();
  const RECT sized{r->left, r->top, r->left + bar_.GetWidth() + thumb_.GetWidth() + 4, r->top + thumb_.GetHeight()};
  SetRect(&sized);
  return 1;
}

void SkinSlider::RebuildBar() {
  if (!bar_.IsValid()) return;
  bar_.Fill(COLOUR_KEY, nullptr);
  // At the minimum the bar stays all colour key, so the keyed blit in Draw shows only the groove.
  if (pos_ - min_ == 0) return;
  const int32_t w = background_.GetWidth() - 2;
  const int32_t lw = leftCap_.GetWidth(), cw = centre_.GetWidth(), rw = rightCap_.GetWidth();
  const int32_t fill = int32_t(double(pos_ - min_) / double(max_ - min_) * double(w));
  if (fill >= 1) bar_.Blit(0, 0, leftCap_.GetSurface(), BLIT_KEYED);
  // A fill shorter than the left cap makes this negative and the loop below does nothing. With w
  // 200, both caps 4 wide and a fill of 50, it is min(46, 192) = 46.
  const int32_t rest = std::min(fill - lw, w - rw - lw);
  // A centre piece without width would never advance.
  if (cw > 0) {
    for (int32_t x = 0; x < rest;) {
      const int32_t piece = std::min(cw, rest - x);
      bar_.BlitRect(lw + x, 0, piece, centre_.GetHeight(), centre_.GetSurface(), 0, 0, BLIT_KEYED);
      x += piece;
    }
  }
  if (fill > w - rw) bar_.Blit(bar_.GetWidth() - rw, 0, rightCap_.GetSurface(), BLIT_KEYED);
}

bool SkinSlider::SetRange(int32_t min, int32_t max) {
  // Keeps max_ - min_ above zero, as the divisions in RebuildBar and SetPos need.
  if (min >= max) return false;
  min_ = min;
  max_ = max;
  RebuildBar();
  Invalidate();
  return true;
}

void SkinSlider::SetPos(int32_t p) {
  pos_ = std::min(max_, std::max(p, min_));
  RebuildBar();
  // Measured from min, so a range that does not start at 0 still puts the
  // thumb inside the groove (the same as pos / (max - min) for the 0-based
  // ranges the client uses).
  thumbX_ = int32_t(float(pos_ - min_) / float(max_ - min_) * float(bar_.GetWidth()));
  Invalidate();
  // Told last, once the bar and thumb are up to date, and even when the clamped position equals
  // the old one.
  if (listener) listener->OnSliderPos(this, pos_);
}

int32_t SkinSlider::PosAt(int32_t mx) {
  const int32_t bw = bar_.GetWidth();
  if (bw <= 0) return pos_;
  // On a 200-pixel bar with range 0 to 100, 50 gives 25. A drag to -20 gives -10, which SetPos
  // clamps.
  return min_ + int32_t(float(mx) / float(bw) * float(max_ - min_));
}

int32_t SkinSlider::Draw(ICanvas* canvas) {
  const RECT r = WindowRect();
  if (background_.IsValid()) canvas->Blit(r.left + 5, r.top + 4, background_.GetSurface(), BLIT_KEYED);
  if (bar_.IsValid()) canvas->Blit(r.left + 6, r.top + 5, bar_.GetSurface(), BLIT_KEYED);
  if (thumb_.IsValid()) canvas->Blit(r.left + 5 + thumbX_, r.top, thumb_.GetSurface(), BLIT_KEYED);
  return 0;
}

int32_t SkinSlider::OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) {
  // The point relative to the bar, from the slider's place in the window
  // (it may sit inside a panel).
  const RECT r = WindowRect();
  const int32_t mx = PointParamX(lParam) - r.left - 8;
  const int32_t my = PointParamY(lParam) - r.top - 4;
  switch (msg) {
    case WM_LBUTTONDOWN:
      if (mx >= 0 && mx < bar_.GetWidth() && my <= bar_.GetHeight()) {
        SetPos(PosAt(mx));
        // Tests the thumb's new place, as SetPos has already moved it. Truncation can leave it
        // behind the point: with range 0 to 3 on a 200-pixel bar, a press at 60 gives position 0
        // and offset 0, so a 10-pixel thumb starts no drag.
        if (mx >= thumbX_ && mx <= thumbX_ + thumb_.GetWidth()) {
          dragging_ = 1;
          if (Site()) Site()->SetCapture(this, 1);
        }
      }
      *handled = 1;
      break;
    case WM_MOUSEMOVE:
      if (dragging_) SetPos(PosAt(mx));
      *handled = 1;
      break;
    case WM_LBUTTONUP:
      if (dragging_) {
        if (Site()) Site()->SetCapture(this, 0);
        dragging_ = 0;
      }
      *handled = 1;
      break;
    default: break;
  }
  return 1;
}
