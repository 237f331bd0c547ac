/*
 * Shows a number in digit pictures and moves it up by elapsed time, not by frame count. Show
 * stores the text and start time, Tick derives the position from them, and Draw paints from the
 * rectangle Place set. Show and Tick need times from the same millisecond clock.
 */
#include "client/match/RisingValue.h"

#include "client/widgets/DrawAlphaImage.h"

void RisingValue::Load(const std::string& dir) {
  digits_.LoadPngFile(dir + "\\movie\\SystemText\\Number.png");
  SetVisible(0);
}

bool RisingValue::Show(int32_t value, bool ownSide, uint32_t now) {
  if (value < 0) return false;
  value_ = value;
  ownSide_ = ownSide;
  start_ = now;
  text_ = std::to_string(value);
  showing_ = true;
  Place(200);
  SetVisible(1);
  return true;
}

void RisingValue::Place(int32_t top) {
  IAlphaSurface* d = digits_.GetSurface();
  const bool ok = d && d->IsValid();
  const int32_t w = ok ? d->GetWidth() / 10 * int32_t(text_.size()) : 0, h = ok ? d->GetHeight() : 0;
  const int32_t left = ownSide_ ? 100 : 700 - w;
  // Invalidated before and after the move, so both the old and the new area are repainted.
  Invalidate();
  const RECT r{left, top, left + w, top + h};
  SetRect(&r);
  Invalidate();
}

void RisingValue::Tick(uint32_t now) {
  if (!showing_) return;
  // Unsigned subtraction stays right when the tick count wraps past zero.
  const uint32_t elapsed = now - start_;
  if (elapsed >= kDurationMs) {
    showing_ = false;
    Invalidate();
    SetVisible(0);
    return;
  }
  // After 500 ms the top is 200 - 50 = 150.
  Place(200 - int32_t(200 * uint64_t(elapsed) / kDurationMs));
}

int32_t RisingValue::Draw(ICanvas* canvas) {
  IAlphaSurface* d = digits_.GetSurface();
  if (!showing_ || !d || !d->IsValid()) return 0;
  const RECT r = WindowRect();
  const int32_t dw = d->GetWidth() / 10;
  for (size_t i = 0; i < text_.size(); ++i)
    DrawAlphaImageRect(canvas, r.left + int32_t(i) * dw, r.top, dw, d->GetHeight(), d, dw * (text_[i] - '0'), 0, 0);
  return 0;
}
