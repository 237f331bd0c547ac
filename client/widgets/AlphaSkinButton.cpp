/*
 * Picks a column of the strip from the button's state and draws that frame; without a valid strip
 * it draws nothing and keeps its size.
 */
#include "client/widgets/AlphaSkinButton.h"

#include "client/widgets/DrawAlphaImage.h"

int AlphaSkinButton::SetImages(IAlphaSurface* strip, int frames) {
  strip_ = strip;
  frames_ = frames;
  if (!strip || frames <= 0 || !strip->IsValid()) return 1;
  const RECT* r = GetRect();
  SetRectResize(RECT{r->left, r->top, r->left + strip->GetWidth() / frames, r->top + strip->GetHeight()});
  return 1;
}

int32_t AlphaSkinButton::SourceX() {
  if (!strip_ || frames_ <= 0 || !strip_->IsValid()) return 0;
  const int32_t w = strip_->GetWidth();
  const uint32_t s = button_.state;
  // Tested first, so disabled wins over hover and press. On a four-frame strip 416 wide the
  // columns are 0, 104, 208 and 312.
  if (!IsEnabled()) return frames_ >= 4 ? (3 * w) / 4 : 0;
  // PRESSED without OVER shows the normal frame.
  if (!(s & ButtonState::OVER)) return 0;
  if (s & ButtonState::PRESSED) return frames_ >= 3 ? w / 2 : 0;
  return frames_ >= 2 ? w / 4 : 0;
}

int32_t AlphaSkinButton::Draw(ICanvas* canvas) {
  if (!strip_ || frames_ <= 0 || !strip_->IsValid()) return 0;
  const RECT r = WindowRect();
  DrawAlphaImageRect(canvas, r.left, r.top, strip_->GetWidth() / frames_, strip_->GetHeight(), strip_, SourceX(), 0,
                     keyedAlpha ? 7 : 4);
  return 0;
}

int32_t AlphaSkinButton::OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) {
  if (*handled) return 0;
  if (button_.Apply(*this, listener, msg, lParam, false)) *handled = 1;
  return 0;
}
