/*
 * Runs a timed banner: Show restarts it from full opacity, Tick holds and then fades and lifts it,
 * and Paint draws the current state. Changes reach the screen through the dirty list, because
 * Paint skips a rectangle that does not meet it.
 */
#include "client/tableview/ComboBanner.h"

#include "client/widgets/DrawAlphaImage.h"

void ComboBanner::Load(const std::string& dir) {
  for (size_t i = 0; i < styles_.size(); ++i)
    styles_[i].LoadPngFile(dir + "\\movie\\LianJi\\" + std::to_string(i + 1) + ".png");
  digits_.LoadPngFile(dir + "\\movie\\LianJi\\Number.png");
}

void ComboBanner::Invalidate() {
  if (canvas_) canvas_->AddDirty(&rect_);
}

void ComboBanner::ApplyAlpha() {
  for (XAlphaBitmap& s : styles_)
    if (s.GetSurface()) s.SetParam(alpha_);
  if (digits_.GetSurface()) digits_.SetParam(alpha_);
}

void ComboBanner::Show(int count) {
  if (count <= 0) return;
  if (count > 99) count = 99;
  Invalidate();  // where a running banner stood
  count_ = count;
  // Streaks of 1, 2-3, 4-5 and 6 or more pick styles 0 to 3.
  style_ = count == 1 ? 0 : count <= 3 ? 1 : count <= 5 ? 2 : 3;
  alpha_ = 255;
  ApplyAlpha();
  rect_ = kShowRect;
  ticks_ = 0;
  running_ = true;
  Invalidate();
}

void ComboBanner::Hide() {
  if (!running_) return;
  running_ = false;
  Invalidate();
}

void ComboBanner::Tick() {
  if (!running_) return;
  // Tick 80 is already the first fading one; from 255 in steps of 2, tick 207 ends the run.
  if (++ticks_ < kHoldTicks) return;
  // Marks the old place before the rectangle moves, and on the last tick gets the banner erased.
  Invalidate();
  alpha_ -= 2;
  if (alpha_ <= 0) {
    alpha_ = 0;
    running_ = false;
    return;
  }
  ApplyAlpha();
  rect_.top -= 2;
  rect_.bottom -= 2;
  Invalidate();
}

void ComboBanner::Paint(ICanvas* canvas) {
  if (!running_ || !canvas || !canvas->IntersectsDirty(&rect_)) return;
  IAlphaSurface* style = styles_[size_t(style_)].GetSurface();
  if (style && style->IsValid()) DrawAlphaImage(canvas, rect_.left + 27, rect_.top, style, 3);
  IAlphaSurface* digits = digits_.GetSurface();
  if (!digits || !digits->IsValid()) return;
  // For 47, the 7 is cut from x 189 of the strip and the 4 from x 108.
  DrawAlphaImageRect(canvas, rect_.left + 27, rect_.top + 30, kDigitW, kDigitH, digits, kDigitW * (count_ % 10), 0, 3);
  if (count_ >= 10)
    DrawAlphaImageRect(canvas, rect_.left, rect_.top + 30, kDigitW, kDigitH, digits, kDigitW * (count_ / 10), 0, 3);
}
