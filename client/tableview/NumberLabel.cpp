/*
 * Shows a number from 0 to 999 by cutting digit cells out of one picture strip. SetNumber splits
 * the value into digits and asks for a repaint, and Paint lays the cells over the background.
 */
#include "client/tableview/NumberLabel.h"

#include <algorithm>

#include "client/widgets/DrawAlphaImage.h"

void NumberLabel::Load(const std::string& programDir) {
  strip_.LoadPngFile(programDir + "\\image\\Theme\\Number_qiu.png");
  background_.LoadFile(programDir + "\\image\\Theme\\fen.bmp");
}

void NumberLabel::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Invalidate();
}

void NumberLabel::SetNumber(int32_t v) {
  v = std::clamp(v, 0, 999);
  digits_.clear();
  // Runs at least once, so 0 still gives one digit. 305 yields 5, 0, 3, each put in front, which
  // leaves 3, 0, 5.
  do {
    digits_.insert(digits_.begin(), v % 10);
    v /= 10;
  } while (v != 0);
  Invalidate();
}

void NumberLabel::Paint(ICanvas* canvas) {
  if (!visible_ || !canvas || !canvas->IntersectsDirty(&rect_)) return;
  if (ISurface* bg = background_.GetSurface(); bg && bg->IsValid()) canvas->Blit(rect_.left, rect_.top, bg, BLIT_COPY);
  IAlphaSurface* strip = strip_.GetSurface();
  if (!strip || !strip->IsValid() || digits_.empty()) return;
  // The strip holds ten cells of equal width, 0 to 9 from the left.
  const int32_t w = strip->GetWidth() / 10, h = strip->GetHeight();
  if (w <= 0) return;
  // The digits' drawings are narrower than their cells: the cells overlap,
  // stepping by 9, centred on the number field (x 92 to 144).
  constexpr int32_t kAdvance = 9, kFieldCentre = 118;
  const int32_t count = int32_t(digits_.size());
  // Three digits in cells 20 wide span 9 * 2 + 20 = 38 pixels, so they start at 118 - 19 = 99.
  int32_t x = rect_.left + kFieldCentre - (kAdvance * (count - 1) + w) / 2;
  for (int d : digits_) {
    DrawAlphaImageRect(canvas, x, rect_.top + 7, w, h, strip, w * d, 0, 4);
    x += kAdvance;
  }
}
