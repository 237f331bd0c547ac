#include "client/tableview/ShotPanel.h"

#include <algorithm>
#include <cmath>

#include "client/tableview/Pictures.h"
#include "client/tableview/PngPicture.h"
#include "client/tableview/TableImages.h"

ShotPanel::~ShotPanel() {
  ReleasePicture(background_);
  ReleasePicture(barBackground_);
  ReleasePicture(bar_);
  ReleasePicture(digits_);
  ReleasePicture(angleBackground_);
  ReleasePicture(ball_);
  ReleasePicture(marker_);
  ReleasePicture(angleLine_);
}

void ShotPanel::Load(const std::string& dir) {
  const std::string theme = dir + "\\image\\theme\\";
  background_ = LoadBmpPicture(theme + "HitBallSetBkgnd.bmp");
  barBackground_ = LoadBmpPicture(theme + "strengthBkgnd.bmp");
  bar_ = LoadBmpPicture(theme + "strength.bmp");
  digits_ = LoadPngPicture(theme + "Number_strength.png");
  angleBackground_ = LoadBmpPicture(theme + "StrengthAngle.bmp");
  ball_ = LoadBmpPicture(theme + "HitBallPosition.bmp");
  marker_ = LoadTgaPicture(theme + "HitBallPoint.tga");
  angleLine_ = LoadBmpPicture(theme + "angle_line.bmp");
  changed = true;
}

void ShotPanel::Invalidate(ICanvas* canvas) {
  if (canvas) canvas->AddDirtyXYWH(kLeft, kTop, kRight - kLeft, kBottom - kTop);
}

namespace {
// Digits 13 x 15 from the strip, units at x, tens and hundreds to the left.
void DrawDigits(ICanvas* canvas, IAlphaSurface* strip, int32_t value, int32_t x, int32_t y) {
  if (!strip) return;
  do {
    canvas->BlitAlphaRect(x, y, 13, 15, strip, 13 * (value % 10), 0, ALPHA_PREMULTIPLIED_ALT);
    value /= 10;
    x -= 13;
  } while (value > 0);
}
}  // namespace

void ShotPanel::Paint(ICanvas* canvas) {
  if (!canvas) return;
  if (changed) {
    Invalidate(canvas);
    changed = false;
  }
  const RECT area{kLeft, kTop, kRight, kBottom};
  if (!canvas->IntersectsDirty(&area)) return;
  const int32_t L = kLeft, T = kTop;
  if (background_) canvas->Blit(L, T, background_, BLIT_COPY);
  if (barBackground_) canvas->Blit(L + 10, T + 36, barBackground_, BLIT_KEYED);
  if (bar_) canvas->BlitRect(L + 10, T + 36, std::min(power_ + 3, bar_->GetWidth()), bar_->GetHeight(), bar_, 0, 0, BLIT_COPY);
  DrawDigits(canvas, digits_, power_, L + (power_ < 10 ? 59 : power_ < 100 ? 65 : 72) - 3, T + 52);
  if (angleBackground_) canvas->Blit(L + 120, T + 12, angleBackground_, BLIT_KEYED);
  if (ball_) canvas->Blit(L + 187, T + 14, ball_, BLIT_KEYED);
  if (marker_) canvas->BlitAlpha(L + markerX_ - 4, T + markerY_ - 4, marker_, ALPHA_PREMULTIPLIED_ALT);
  if (angleLine_) {
    // The elevation line turns about its lower-left end; drawn as a plain
    // line in the line picture's colour when it cannot be turned.
    const double a = GetElevation() * 0.017453292519943295;
    const int32_t len = angleLine_->GetWidth();
    const POINT p0{L + 122, T + 71};
    const POINT p1{L + 122 + int32_t(len * std::cos(a)), T + 71 - int32_t(len * std::sin(a))};
    const uint16_t* row = angleLine_->GetRow(angleLine_->GetHeight() / 2);
    canvas->DrawLine(p0, p1, row ? row[len / 2] : 0xFFFF, LINE_SOLID, 255);
  }
  const int32_t e = GetElevation();
  DrawDigits(canvas, digits_, e, L + 107 + (e < 10 ? 37 : e < 100 ? 43 : 50), T + 45);
}

void ShotPanel::SetPower(int32_t p) {
  power_ = std::clamp(p, 5, 100);
  changed = true;
}

void ShotPanel::OscillatePower() {
  if (powerRising_) {
    power_ += 2;
    if (power_ > 100) {
      power_ = 100;
      powerRising_ = false;
    }
  } else {
    power_ -= 2;
    if (power_ < 5) {
      power_ = 5;
      powerRising_ = true;
    }
  }
  changed = true;
}

void ShotPanel::SetHitMarker(int32_t x, int32_t y) {
  const int64_t dx = int64_t(x) - kCentreX, dy = int64_t(y) - kCentreY;
  if (dx * dx + dy * dy >= 576) {
    x = std::clamp(x, kCentreX - 24, kCentreX + 24);
    // The distance is truncated, not the coordinate: truncating 42 - reach
    // would round the upper half away from the centre and leave the marker
    // just outside the circle.
    const auto reach = int32_t(std::sqrt(double(576 - (kCentreX - x) * (kCentreX - x))));
    y = y > 41 ? kCentreY + reach : kCentreY - reach;
  }
  markerX_ = x;
  markerY_ = y;
  changed = true;
}

void ShotPanel::SetElevation(int32_t e) {
  elevation_ = std::clamp(e, 0, 72);
  changed = true;
}

void ShotPanel::Reset() {
  power_ = 75;
  markerX_ = kCentreX;
  markerY_ = kCentreY;
  SetElevation(0);
}

int32_t ShotPanel::ElevationAt(int32_t x, int32_t y) {
  const int32_t dx = std::max(0, x - 122), dy = std::max(0, 71 - y);
  if (dx == 0) return 72;
  return int32_t(std::atan(double(dy) / double(dx)) * 57.29577951308232);
}

bool ShotPanel::OnButtonDown(int32_t x, int32_t y) {
  if (!enabled_) return false;
  if (x > 10 && x < 115 && y > 38 && y < 75) {
    SetPower(x - 13);
    draggingPower_ = true;
    return true;
  }
  const int32_t dx = x - kCentreX, dy = y - kCentreY;
  if (x > 188 && x < 242 && y > 14 && y < 68 && dy * dy + dx * dx < 625) {
    // Taken as clicked; the next move or the release pulls it onto the circle.
    markerX_ = x;
    markerY_ = y;
    draggingHit_ = true;
    changed = true;
    return false;
  }
  if (x > 122 && x < 180 && y > 12 && y < 72) {
    SetElevation(ElevationAt(x, y));
    draggingElevation_ = true;
    return true;
  }
  return false;
}

void ShotPanel::DragTo(int32_t x, int32_t y) {
  if (draggingPower_) SetPower(x - 13);
  if (draggingHit_) SetHitMarker(x, y);
  if (draggingElevation_) SetElevation(ElevationAt(x, y));
}

void ShotPanel::OnMouseMove(int32_t x, int32_t y) {
  if (enabled_) DragTo(x, y);
}

void ShotPanel::OnButtonUp(int32_t x, int32_t y) {
  if (enabled_) DragTo(x, y);
  draggingPower_ = draggingHit_ = draggingElevation_ = false;
}
