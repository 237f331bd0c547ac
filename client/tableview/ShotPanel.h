#pragma once
// The shot panel in the bottom-right corner of the window: power (5..100),
// the hit point on the cue ball (a marker within 24 pixels of the drawn
// ball's centre at (214, 38)) and the cue elevation (0..72 degrees). Mouse
// coordinates are relative to the panel's top-left corner.
#include <cstdint>
#include <string>

#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"
#include "interfaces/ICanvas.h"

class ShotPanel {
 public:
  // The power every start offers: at launch, in practice, at a frame's
  // start, after the reset button and with each ball in hand.
  static constexpr int32_t kDefaultPower = 75;

  ShotPanel() = default;
  ShotPanel(const ShotPanel&) = delete;
  ShotPanel& operator=(const ShotPanel&) = delete;

  // Pictures below programDir; missing ones are left out of the drawing.
  void Load(const std::string& programDir);
  // Draws the panel where the canvas is dirty; marks it dirty first when a
  // value changed since the last paint.
  void Paint(ICanvas* canvas);
  void Invalidate(ICanvas* canvas);

  static constexpr int32_t kLeft = 548, kTop = 519, kRight = 800, kBottom = 600;
  static constexpr int32_t kCentreX = 214, kCentreY = 38;

  void SetPower(int32_t p);
  // One step of the held-button oscillation: 2 per step, turning at 5 and 100.
  void OscillatePower();
  void StartOscillationDownwards() { powerRising_ = false; }
  // The marker at (214 - side, 42 - height); any offsets, a peer's or a
  // file's too, whose point off the ball goes onto its rim as SetHitMarker says.
  void SetHitOffsets(int32_t side, int32_t height);
  // Takes the point inside the radius-24 circle; outside it the marker is
  // moved vertically onto the circle (x clamped to the circle's width).
  void SetHitMarker(int32_t x, int32_t y);
  void SetElevation(int32_t e);
  void Reset();
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  bool Enabled() const { return enabled_; }

  int32_t GetPower() const { return power_; }
  int32_t GetElevation() const { return elevation_ < 0 ? 0 : elevation_ > 72 ? 72 : elevation_; }
  void GetHitOffsets(int32_t& side, int32_t& height) const {
    side = kCentreX - markerX_;
    height = kCentreY - markerY_;
  }
  int32_t MarkerX() const { return markerX_; }
  int32_t MarkerY() const { return markerY_; }

  // Mouse, panel coordinates. ButtonDown answers whether the panel wants the
  // mouse captured (a drag on the power bar or the elevation area).
  bool OnButtonDown(int32_t x, int32_t y);
  void OnMouseMove(int32_t x, int32_t y);
  void OnButtonUp(int32_t x, int32_t y);
  bool Dragging() const { return draggingPower_ || draggingHit_ || draggingElevation_; }

  // Set whenever a value shown by the panel changes; the painter clears it.
  bool changed = true;

  static int32_t ElevationAt(int32_t x, int32_t y);

 private:
  void DragTo(int32_t x, int32_t y);

  void RemakeAngleLine();

  XBitmap background_, resetButton_, barBackground_, bar_, angleBackground_, ball_;
  XAlphaBitmap digits_, marker_;
  XBitmap angleLine_;      // as loaded
  XBitmap keptLine_;       // turned to the elevation

  int32_t markerX_ = kCentreX, markerY_ = kCentreY;
  int32_t power_ = kDefaultPower;
  int32_t elevation_ = 0;
  bool draggingPower_ = false, draggingHit_ = false, draggingElevation_ = false;
  bool powerRising_ = false;
  bool enabled_ = true;
};
