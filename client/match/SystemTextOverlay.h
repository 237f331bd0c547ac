#pragma once
// The referee display: one of 18 pictures ("movie\SystemText\<n>.png") over
// the table, with the digit of a value drawn into it from the strip
// "movie\SystemText\Number.png" where the picture has a place for it. It
// stands where the caller puts it (the scene picks a band of the table that
// hides no ball) and stays fully legible for its whole life: it comes in
// within kInMs (rising: fading in; opening: opening from its centre at full
// strength), holds kHoldMs at full opacity, and goes within kOutMs. Driven by
// the frame tick; a new picture replaces the one shown. Never takes the mouse.
#include <array>
#include <cstdint>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/XAlphaBitmap.h"

class SystemTextOverlay : public Control {
 public:
  static constexpr int kPictureCount = 18;
  static constexpr int32_t kTop = 280;     // where a picture appears unless told
  static constexpr int32_t kHeight = 60;   // the pictures' height
  static constexpr uint32_t kInMs = 150, kHoldMs = 2400, kOutMs = 200;
  enum Style { STYLE_RISING, STYLE_OPENING };

  SystemTextOverlay();
  // Loads the pictures below programDir (a missing one is shown as nothing).
  void Load(const std::string& programDir);
  void SetStyle(Style style) { style_ = style; }
  Style GetStyle() const { return style_; }
  // Shows picture n with value v; n outside 0..17 or v < 0 is refused (false).
  bool Show(int n, int32_t value, uint32_t now, int32_t top = kTop);
  void Tick(uint32_t now);
  void Hide();

  // The x offset of the digit in picture n, or -1 when it has no number.
  static int DigitOffset(int n);
  int Picture() const { return showing_ ? picture_ : -1; }
  int32_t Value() const { return value_; }
  int Opacity() const { return opacity_; }
  int32_t VisibleWidth() const { return visibleWidth_; }

 protected:
  int32_t Draw(ICanvas* canvas) override;

 private:
  enum Stage { STAGE_IN, STAGE_HOLD, STAGE_OUT };
  void Place(int32_t top);

  std::array<XAlphaBitmap, kPictureCount> pictures_;
  XAlphaBitmap digits_;
  Style style_ = STYLE_RISING;
  Stage stage_ = STAGE_IN;
  bool showing_ = false;
  int picture_ = -1;
  int32_t value_ = 0;
  int opacity_ = 0;
  int32_t width_ = 0, height_ = 0, visibleWidth_ = 0;
  uint32_t stageStart_ = 0;
};
