/*
 * Shows a signed number that waits, then drifts and fades. SetValue composes the picture from
 * glyph cells and fixes the width, Start places it and sets the clock, Tick moves and fades it,
 * and Paint draws it. SetValue has to come before Start, since the rectangle takes its size from
 * the width computed there.
 */
#include "client/tableview/ScorePopup.h"

#include <algorithm>
#include <cstdlib>

#include "client/widgets/DrawAlphaImage.h"
#include "platform/Clock.h"

void ScoreGlyphs::Load(const std::string& dir) {
  gain.LoadPngFile(dir + "\\image\\theme\\Number_getscore.png");
  loss.LoadPngFile(dir + "\\image\\theme\\number_LossScore.png");
}

void ScorePopup::Invalidate() {
  if (canvas_ && running_) canvas_->AddDirty(&rect_);
}

// Marks the rectangle both before and after the change, so the place left behind is repainted too.
void ScorePopup::MoveTo(POINT p) {
  Invalidate();
  rect_ = {p.x, p.y, p.x + width_, p.y + kGlyphH};
  Invalidate();
}

void ScorePopup::SetValue(int32_t value) {
  Invalidate();
  value_ = value;
  // The magnitude as digits; INT32_MIN's magnitude still fits in 64 bits.
  const std::string digits = std::to_string(std::llabs(int64_t(value)));
  width_ = kGlyphW * int32_t(digits.size() + 1);
  rect_.right = rect_.left + width_;
  rect_.bottom = rect_.top + kGlyphH;
  // Dropped before the strip is checked, so a missing or too small strip leaves no picture rather
  // than the previous number.
  image_.Reset();
  IAlphaSurface* strip = glyphs_ ? (value < 0 ? glyphs_->loss : glyphs_->gain).GetSurface() : nullptr;
  if (!strip || !strip->IsValid() || strip->GetWidth() < kGlyphW * 12 || strip->GetHeight() < kGlyphH) return;
  if (!image_.Create(width_, kGlyphH)) return;
  IAlphaSurface* out = image_.GetSurface();
  auto copyGlyph = [&](int glyph, int32_t x) {
    for (int32_t y = 0; y < kGlyphH; ++y) {
      std::copy_n(strip->GetRow(y) + glyph * kGlyphW, kGlyphW, out->GetRow(y) + x);
      std::copy_n(strip->GetAlphaRow(y) + glyph * kGlyphW, kGlyphW, out->GetAlphaRow(y) + x);
    }
  };
  // Zero takes the plus sign. For -25 the picture is 72 wide and gets glyphs 1, 4 and 7 of the
  // loss strip.
  copyGlyph(value < 0 ? 1 : 0, 0);
  for (size_t i = 0; i < digits.size(); ++i) copyGlyph(2 + (digits[i] - '0'), kGlyphW * int32_t(i + 1));
  image_.SetParam(alpha_);
  Invalidate();
}

void ScorePopup::Start(POINT start, POINT end, uint32_t durationMs, uint32_t now) {
  start_ = start;
  end_ = end;
  // Tick divides by the duration, so zero becomes 1.
  duration_ = durationMs == 0 ? 1 : durationMs;
  startTime_ = now;
  drawMode_ = 4;
  alpha_ = 255;
  if (image_.GetSurface()) image_.SetParam(alpha_);
  running_ = true;
  MoveTo(start);
}

void ScorePopup::Finish() {
  if (!running_) return;
  Invalidate();
  running_ = false;
}

void ScorePopup::Tick(uint32_t now) {
  if (!running_ || !TickReached(now, startTime_)) return;
  const uint32_t t = now - startTime_;
  // The number stands still for 200 ms, then rises and fades; the path is
  // timed from 100 ms so that it starts a little way along.
  if (t < 200) return;
  drawMode_ = 7;
  const double progress = double(t - 100) / double(duration_);
  // With a duration of 2000, t = 1100 gives progress 0.5 and opacity 127.
  alpha_ = progress >= 1 ? 0 : int32_t((1 - progress) * 255);
  if (image_.GetSurface()) image_.SetParam(alpha_);
  if (t - 100 > duration_) {
    // The move comes before Finish, because rectangles are marked only while the popup is running.
    MoveTo(end_);
    Finish();
    return;
  }
  MoveTo({start_.x + int32_t((end_.x - start_.x) * progress), start_.y + int32_t((end_.y - start_.y) * progress)});
}

void ScorePopup::Paint(ICanvas* canvas) {
  if (!running_ || !canvas || !canvas->IntersectsDirty(&rect_)) return;
  IAlphaSurface* image = image_.GetSurface();
  if (image && image->IsValid()) DrawAlphaImage(canvas, rect_.left, rect_.top, image, drawMode_);
}
