#include "client/tableview/ShotPanel.h"

#include <algorithm>
#include <cmath>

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
