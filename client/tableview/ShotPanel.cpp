#include "client/tableview/ShotPanel.h"

#include <algorithm>
#include <cmath>

#include "client/widgets/DrawAlphaImage.h"

void ShotPanel::Load(const std::string& dir) {
  const std::string theme = dir + "\\image\\theme\\";
  background_.LoadFile(theme + "HitBallSetBkgnd.bmp");
  resetButton_.LoadFile(theme + "btn_reset.bmp");
  barBackground_.LoadFile(theme + "strengthBkgnd.bmp");
  bar_.LoadFile(theme + "strength.bmp");
  digits_.LoadPngFile(theme + "Number_strength.png");
  angleBackground_.LoadFile(theme + "StrengthAngle.bmp");
  ball_.LoadFile(theme + "HitBallPosition.bmp");
  marker_.LoadTgaFile(theme + "HitBallPoint.tga");
  angleLine_.LoadFile(theme + "angle_line.bmp");
  RemakeAngleLine();
  changed = true;
}

void ShotPanel::RemakeAngleLine() {
  keptLine_.Reset();
  ISurface* line = angleLine_.GetSurface();
  if (!line || !line->IsValid()) return;
  if (!keptLine_.Create(line->GetWidth(), line->GetHeight())) return;
  keptLine_.Blit(0, 0, line, BLIT_COPY);
  if (elevation_ > 0) keptLine_.Rotate(-elevation_ * 0.017453292519943295);
}

void ShotPanel::Invalidate(ICanvas* canvas) {
  if (canvas) canvas->AddDirtyXYWH(kLeft, kTop, kRight - kLeft, kBottom - kTop);
}

namespace {
bool Valid(ISurface* s) { return s && s->IsValid(); }

// Digits from the strip's 13 x 15 cells, centred on centreX. A digit's
// drawing is about 8 wide in the middle of its cell, so the cells overlap:
// they step by kAdvance, which spaces the digits as text is spaced.
void DrawDigits(ICanvas* canvas, IAlphaSurface* strip, int32_t value, int32_t centreX, int32_t y) {
  if (!Valid(strip)) return;
  constexpr int32_t kCell = 13, kAdvance = 9;
  const int32_t count = value >= 100 ? 3 : value >= 10 ? 2 : 1;
  int32_t x = centreX - (kAdvance * (count - 1) + kCell) / 2 + kAdvance * (count - 1);
  do {
    DrawAlphaImageRect(canvas, x, y, kCell, 15, strip, kCell * (value % 10), 0, 4);
    value /= 10;
    x -= kAdvance;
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
  if (Valid(background_.GetSurface())) canvas->Blit(L, T, background_.GetSurface(), BLIT_COPY);
  if (Valid(resetButton_.GetSurface()))
    canvas->BlitRect(L + 23, T + 12, std::min(69, resetButton_.GetWidth() / 4), 16, resetButton_.GetSurface(), 0, 0,
                     BLIT_KEYED);
  if (Valid(barBackground_.GetSurface())) canvas->Blit(L + 10, T + 36, barBackground_.GetSurface(), BLIT_KEYED);
  if (ISurface* bar = bar_.GetSurface(); Valid(bar))
    canvas->BlitRect(L + 10, T + 36, std::min(power_ + 3, bar->GetWidth()), bar->GetHeight(), bar, 0, 0, BLIT_COPY);
  DrawDigits(canvas, digits_.GetSurface(), power_, L + 63, T + 52);  // the power frame's digit window
  if (Valid(angleBackground_.GetSurface())) canvas->Blit(L + 120, T + 12, angleBackground_.GetSurface(), BLIT_KEYED);
  if (Valid(ball_.GetSurface())) canvas->Blit(L + kCentreX - 27, T + kCentreY - 28, ball_.GetSurface(), BLIT_KEYED);
  if (IAlphaSurface* m = marker_.GetSurface(); Valid(m))
    canvas->BlitAlpha(L + markerX_ - 4, T + markerY_ - 4, m, ALPHA_PREMULTIPLIED_ALT);
  if (ISurface* line = keptLine_.GetSurface(); Valid(line))
    canvas->Blit(L + 122, T + 71 - line->GetHeight(), line, BLIT_KEYED);
  const int32_t e = GetElevation();
  // In the fan's corner by the pivot, where the needle (drawn from 37 pixels
  // out) never passes.
  DrawDigits(canvas, digits_.GetSurface(), e, L + 141, T + 54);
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

void ShotPanel::SetHitOffsets(int32_t side, int32_t height) {
  // Taken wide and held to a band around the ball: a point beyond the band
  // lands on the rim exactly where the band's edge would put it.
  constexpr int64_t kBand = 1000;
  const int64_t x = std::clamp<int64_t>(int64_t(kCentreX) - side, kCentreX - kBand, kCentreX + kBand);
  const int64_t y = std::clamp<int64_t>(int64_t(kCentreY) - height, kCentreY - kBand, kCentreY + kBand);
  SetHitMarker(int32_t(x), int32_t(y));
}

void ShotPanel::SetHitMarker(int32_t x, int32_t y) {
  const int64_t dx = int64_t(x) - kCentreX, dy = int64_t(y) - kCentreY;
  if (dx * dx + dy * dy >= 576) {
    x = std::clamp(x, kCentreX - 24, kCentreX + 24);
    // The distance is truncated, not the coordinate: truncating 42 - reach
    // would round the upper half away from the centre and leave the marker
    // just outside the circle.
    const auto reach = int32_t(std::sqrt(double(576 - (kCentreX - x) * (kCentreX - x))));
    y = y > kCentreY - 1 ? kCentreY + reach : kCentreY - reach;
  }
  markerX_ = x;
  markerY_ = y;
  changed = true;
}

void ShotPanel::SetElevation(int32_t e) {
  e = std::clamp(e, 0, 72);
  if (e != elevation_ || !keptLine_.GetSurface() || !keptLine_.GetSurface()->IsValid()) {
    elevation_ = e;
    RemakeAngleLine();
  }
  changed = true;
}

void ShotPanel::Reset() {
  power_ = kDefaultPower;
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
  if (x >= 23 && x < 92 && y >= 12 && y < 28) {  // the panel's own reset button
    Reset();
    return false;
  }
  if (x > 10 && x < 115 && y > 38 && y < 75) {
    SetPower(x - 13);
    draggingPower_ = true;
    return true;
  }
  const int32_t dx = x - kCentreX, dy = y - kCentreY;
  if (x > kCentreX - 26 && x < kCentreX + 28 && y > kCentreY - 28 && y < kCentreY + 26 && dy * dy + dx * dx < 625) {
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
