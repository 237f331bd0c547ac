#pragma once
// The points a snapshot credits, rising on a seat's side of the table: the
// whole value in the referee digits ("movie\SystemText\Number.png"), from
// y 200 up to y 0 within 2000 ms, then gone. The own side starts with its
// left edge at x 100, the other side with its right edge at x 700. Driven by
// the frame tick; never takes the mouse.
#include <cstdint>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/XAlphaBitmap.h"

class RisingValue : public Control {
 public:
  static constexpr uint32_t kDurationMs = 2000;
  RisingValue() { SetControlEnabled(0); }
  void Load(const std::string& programDir);
  // ownSide: the left side; negative values are refused (false).
  bool Show(int32_t value, bool ownSide, uint32_t now);
  void Tick(uint32_t now);
  bool Showing() const { return showing_; }
  int32_t Value() const { return value_; }

 protected:
  int32_t Draw(ICanvas* canvas) override;

 private:
  void Place(int32_t top);

  XAlphaBitmap digits_;
  bool showing_ = false;
  bool ownSide_ = true;
  int32_t value_ = 0;
  uint32_t start_ = 0;
  std::string text_;
};
