/*
 * Turns the cue ball's place, an aim point and a pull distance into a rotated cue picture and a
 * dotted aim line, and reports which screen areas changed. The setters only work out geometry and
 * raise flags. RenderRotation then does the costly turning once per change, and Update converts
 * the flags into dirty rectangles. Draw and DrawLine paint from the state left by those steps, so
 * Update or RenderRotation has to run before Draw shows a new angle.
 */
#include "client/tableview/CueStick.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "client/tableview/DottedLine.h"
#include "client/tableview/TableClip.h"
#include "client/widgets/DrawAlphaImage.h"

namespace {
constexpr float kPi = 3.14159265358979323846f;
}

void CueStick::SetStyleImage(int i, RgbaImage image) {
  if (i < 0 || i >= kStyles) return;
  styles_[size_t(i)] = image.IsValid() ? std::move(image) : RgbaImage{};
  // Only the style on show feeds rotated_, so a new picture for another style needs no work yet.
  if (i == style_) needsRotate_ = true;
}

void CueStick::SetStyle(int i) {
  i = std::clamp(i, 0, kStyles - 1);
  if (i == style_) return;
  style_ = i;
  needsRotate_ = true;
  needsFullRepaint_ = true;
}

// Has to run before tip_ or the hot spot changes, because GetRect is computed from them and the
// old place could not be recovered afterwards.
void CueStick::RememberOldRect() { oldRect_ = GetRect(kTableLeft, kTableTop); }

void CueStick::PlaceTip() {
  // The tip lies tipGap_ pixels from the ball along the back vector: ball (175, 174), gap 13 and
  // an aim straight to the right give back (-1, 0) and tip (162, 174).
  tip_ = {int32_t(float(tipGap_) * backX_ + float(ball_.x)), int32_t(float(tipGap_) * backY_ + float(ball_.y))};
}

void CueStick::SetAim(TablePoint p, bool onlyIfChanged) {
  if (onlyIfChanged && p == aim_) return;
  RememberOldRect();
  const int32_t dx = p.x - ball_.x, dy = p.y - ball_.y;
  // An aim point on the ball has no direction and would divide by a zero length, so the cue is
  // laid to the left of the ball, pointing right.
  if (dx == 0 && dy == 0) {
    angle_ = 0;
    tip_ = {ball_.x - tipGap_, ball_.y};
    backX_ = -1;
    backY_ = 0;
  } else {
    const float len = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
    backX_ = -float(dx) / len;
    backY_ = -float(dy) / len;
    PlaceTip();
    if (dx == 0) {
      angle_ = dy > 0 ? kPi / 2 : -kPi / 2;
    } else {
      // atan only covers the right half circle, so aims to the left are turned by a further half
      // circle. For dx = -10, dy = 10 it gives -pi/4, which becomes -5pi/4, the same direction as
      // 3pi/4.
      angle_ = std::atan(float(dy) / float(dx));
      if (dx < 0) angle_ -= kPi;
    }
  }
  aim_ = p;
  PlaceLineEnd();
  needsRotate_ = true;
  needsFullRepaint_ = true;
  moved_ = true;
}

void CueStick::PlaceLineEnd() {
  // The view spans table x -28..772 and y -30..414: a point inside it is
  // drawn to as it is.
  lineEnd_ = aim_;
  if (aim_.x >= -kTableLeft && aim_.x <= 800 - kTableLeft && aim_.y >= 75 - kTableTop && aim_.y <= 519 - kTableTop)
    return;
  // Copies are clipped so that aim_ keeps the far point, from which SetAim takes the angle. If
  // clipping fails the line shrinks to the ball's own point.
  TablePoint from = ball_, to = aim_;
  lineEnd_ = ClipToTable(from, to) ? to : ball_;
}

void CueStick::SetCueBall(TablePoint p) {
  ball_ = p;
  // The aim point is unchanged but its direction from the ball is not, so the recalculation is
  // forced.
  SetAim(aim_, false);
}

void CueStick::SetPull(int32_t p) {
  RememberOldRect();
  // The gap runs from 13 to 113, for example 53 for a pull of 40. The angle stays the same, so no
  // new rotation is requested.
  tipGap_ = std::clamp(p, 0, 100) + kTipBase;
  PlaceTip();
  moved_ = true;
}

void CueStick::SetPullFromPower(int32_t p) { SetPull(std::clamp(p, 1, 100)); }

void CueStick::RenderRotation() {
  if (!needsRotate_) return;
  // Cleared before the work, so a style without a valid picture is not tried again on every frame.
  needsRotate_ = false;
  const RgbaImage& src = styles_[size_t(style_)];
  RotatedImage r = RotateBilinear(src, angle_);
  rotated_ = std::move(r.image);
  hotX_ = r.hotX;
  hotY_ = r.hotY;
  // Dropped before the early return, so an invalid picture does not leave the previous cue in the
  // surface.
  surface_.Reset();
  if (!rotated_.IsValid() || !surface_.Create(rotated_.width, rotated_.height)) return;
  IAlphaSurface* s = surface_.GetSurface();
  std::vector<uint16_t> colour;
  std::vector<uint8_t> alpha;
  ToColourAndAlpha(rotated_, colour, alpha);
  for (int32_t y = 0; y < rotated_.height; ++y) {
    std::copy_n(colour.data() + size_t(y) * size_t(rotated_.width), rotated_.width, s->GetRow(y));
    std::copy_n(alpha.data() + size_t(y) * size_t(rotated_.width), rotated_.width, s->GetAlphaRow(y));
  }
}

RECT CueStick::GetRect(int32_t ox, int32_t oy) const {
  // Puts the hot spot of the rotated picture exactly on the tip, whatever size the rotation gave
  // the picture.
  const int32_t left = tip_.x - hotX_ + ox, top = tip_.y - hotY_ + oy;
  return {left, top, left + rotated_.width, top + rotated_.height};
}

RECT CueStick::GetLineRect(int32_t ox, int32_t oy) const {
  return DottedLineBounds(ball_.x + ox, ball_.y + oy, lineEnd_.x + ox, lineEnd_.y + oy);
}

void CueStick::Update(ICanvas* canvas, int32_t ox, int32_t oy) {
  // The rotation moves the hot spot, so the old rectangle must be taken
  // before it changes; SetAim and SetPull already remembered it.
  RenderRotation();
  if (!canvas) return;
  if (moved_) {
    canvas->AddDirty(&oldRect_);
    const RECT now = GetRect(ox, oy);
    canvas->AddDirty(&now);
    moved_ = false;
  }
  if (needsFullRepaint_) {
    // While the line is hidden the flag stays set, so the full repaint waits until the line is
    // shown.
    if (!lineVisible_) return;
    canvas->AddDirtyXYWH(0, 75, 800, 444);
    needsFullRepaint_ = false;
  }
  if (!lineVisible_ || !marching_) return;
  // Runs 0, 8, 7 and so on down to 1 and 0 again; each lower phase moves the dots one step away
  // from the ball.
  dashPhase_ = dashPhase_ == 0 ? 8 : dashPhase_ - 1;
  const RECT line = GetLineRect(ox, oy);
  canvas->AddDirty(&line);
}

void CueStick::Draw(ICanvas* canvas, int32_t ox, int32_t oy, const RECT& clip) {
  if (!canvas || !rotated_.IsValid()) return;
  const RECT r = GetRect(ox, oy);
  const int32_t left = std::max(r.left, clip.left), top = std::max(r.top, clip.top);
  const int32_t right = std::min(r.right, clip.right), bottom = std::min(r.bottom, clip.bottom);
  if (left >= right || top >= bottom) return;
  // The source offset skips what the clip cut off: a cue starting at x 10 with a clip from 28 is
  // read from column 18.
  DrawAlphaImageRect(canvas, left, top, right - left, bottom - top, surface_.GetSurface(), left - r.left,
                     top - r.top, 0);
}

void CueStick::DrawLine(ICanvas* canvas, int32_t ox, int32_t oy) {
  if (!lineVisible_ || !marching_) return;
  DrawDottedLine(canvas, ball_.x + ox, ball_.y + oy, lineEnd_.x + ox, lineEnd_.y + oy, dashPhase_, 8, 0xFFFF);
}
