/*
 * Shows one picture at a time, some with a digit drawn into them, and takes it through an
 * entrance, a hold and a fade-out. Load has to fill the pictures first. Show then picks one and
 * restarts the stages, Tick advances them by the caller's millisecond clock, and Draw uses the
 * opacity and open width that Tick last left.
 */
#include "client/match/SystemTextOverlay.h"

#include <algorithm>

#include "client/widgets/DrawAlphaImage.h"

SystemTextOverlay::SystemTextOverlay() { SetControlEnabled(0); }

// Left edge of the digit, in pixels from the picture's own left side; -1 means the picture is
// drawn without one.
int SystemTextOverlay::DigitOffset(int n) {
  if (n >= 0 && n <= 6) return 166;
  switch (n) {
    case 7: return 306;
    case 8: return 234;
    case 10: return 298;
    case 12: return 268;
    case 13: return 164;
    default: return -1;
  }
}

void SystemTextOverlay::Load(const std::string& dir) {
  for (int i = 0; i < kPictureCount; ++i)
    pictures_[size_t(i)].LoadPngFile(dir + "\\movie\\SystemText\\" + std::to_string(i) + ".png");
  digits_.LoadPngFile(dir + "\\movie\\SystemText\\Number.png");
  SetVisible(0);
}

// Replaces whatever is showing. A picture that failed to load still returns true and runs its
// stages, but with zero width it stays invisible.
bool SystemTextOverlay::Show(int n, int32_t value, uint32_t now, int32_t top) {
  if (n < 0 || n >= kPictureCount || value < 0) return false;
  IAlphaSurface* pic = pictures_[size_t(n)].GetSurface();
  picture_ = n;
  value_ = value;
  showing_ = true;
  stage_ = STAGE_IN;
  stageStart_ = now;
  opacity_ = 0;
  width_ = pic && pic->IsValid() ? pic->GetWidth() : 0;
  height_ = pic && pic->IsValid() ? pic->GetHeight() : 0;
  visibleWidth_ = style_ == STYLE_OPENING ? 0 : width_;
  Invalidate();
  Place(top);
  SetVisible(width_ > 0);
  return true;
}

void SystemTextOverlay::Place(int32_t top) {
  const int32_t left = (800 - width_) / 2;
  // Invalidated before and after the move, so both the old and the new place are redrawn.
  Invalidate();
  const RECT r{left, top, left + width_, top + height_};
  SetRect(&r);
  Invalidate();
}

void SystemTextOverlay::Hide() {
  if (!showing_) return;
  showing_ = false;
  Invalidate();
  SetVisible(0);
}

void SystemTextOverlay::Tick(uint32_t now) {
  if (!showing_) return;
  // Unsigned subtraction stays right when the clock wraps past zero.
  const uint32_t elapsed = now - stageStart_;
  switch (stage_) {
    case STAGE_IN: {
      const uint32_t t = std::min(elapsed, kInMs);
      // The opening style opens at full strength; the rising one fades in.
      if (style_ == STYLE_OPENING) {
        opacity_ = 255;
        visibleWidth_ = int32_t(int64_t(width_) * t / kInMs);
      } else {
        opacity_ = int(255 * t / kInMs);
      }
      if (elapsed >= kInMs) {
        opacity_ = 255;
        visibleWidth_ = width_;
        stage_ = STAGE_HOLD;
        // The hold counts from this tick, so a late frame doesn't shorten it.
        stageStart_ = now;
      }
      Invalidate();
      break;
    }
    case STAGE_HOLD:
      if (elapsed >= kHoldMs) {
        stage_ = STAGE_OUT;
        stageStart_ = now;
      }
      break;
    case STAGE_OUT:
      // A short fade: the words are read at full strength before it.
      if (elapsed >= kOutMs) {
        Hide();
        return;
      }
      // The return above keeps elapsed below kOutMs, so the difference can't wrap.
      opacity_ = int(255 * (kOutMs - elapsed) / kOutMs);
      Invalidate();
      break;
  }
}

int32_t SystemTextOverlay::Draw(ICanvas* canvas) {
  IAlphaSurface* pic = showing_ ? pictures_[size_t(picture_)].GetSurface() : nullptr;
  if (!pic || !pic->IsValid() || opacity_ <= 0 || visibleWidth_ <= 0) return 0;
  const RECT r = WindowRect();
  // Only the open middle part is drawn; the digit is clipped to it as well.
  const int32_t sx = (width_ - visibleWidth_) / 2;
  pic->SetParam(opacity_);
  DrawAlphaImageRect(canvas, r.left + sx, r.top, visibleWidth_, height_, pic, sx, 0, 7);
  const int dx = DigitOffset(picture_);
  IAlphaSurface* d = digits_.GetSurface();
  if (dx < 0 || !d || !d->IsValid()) return 0;
  const int32_t dw = d->GetWidth() / 10;
  // With width_ 400 and visibleWidth_ 60, sx is 170; a 40-pixel digit at 166 is cut to 170..206,
  // and its source starts 4 pixels in.
  const int32_t left = std::max(dx, sx), right = std::min(dx + dw, sx + visibleWidth_);
  if (right <= left) return 0;
  d->SetParam(opacity_);
  DrawAlphaImageRect(canvas, r.left + left, r.top, right - left, std::min(height_, d->GetHeight()), d,
                     dw * (value_ % 10) + (left - dx), 0, 7);
  return 0;
}
