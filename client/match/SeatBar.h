#pragma once
// The top bar of the window (0, 0, 800, 80): caption strip, seat background,
// logo, and the minimise, exit, record, replay and help buttons. The own seat
// is drawn on the left, the other on the right.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/widgets/XBitmap.h"
#include "interfaces/ICanvas.h"

class SeatBar {
 public:
  enum Button { BUTTON_MINIMIZE, BUTTON_EXIT, BUTTON_RECORD, BUTTON_PLAY_RECORD, BUTTON_HELP, BUTTON_COUNT };
  static constexpr RECT kRect{0, 0, 800, 80};

  void Load(const std::string& programDir);
  void SetCanvas(ICanvas* canvas) { canvas_ = canvas; }
  void Paint(ICanvas* canvas);
  // Mouse in window coordinates. A press and release on the same button
  // reports it through onClick.
  void OnMouseMove(int x, int y);
  bool OnButtonDown(int x, int y);
  bool OnButtonUp(int x, int y);
  std::function<void(Button)> onClick;
  RECT ButtonRect(Button b) const { return buttons_[size_t(b)].rect; }

 private:
  struct BarButton {
    XBitmap strip;
    RECT rect{0, 0, 0, 0};
    bool hover = false;
    bool pressed = false;
  };
  int ButtonAt(int x, int y) const;
  void Invalidate(const RECT& r) {
    if (canvas_) canvas_->AddDirty(&r);
  }

  XBitmap title_, seatBackground_, logo_;
  std::array<BarButton, BUTTON_COUNT> buttons_;
  ICanvas* canvas_ = nullptr;
};
