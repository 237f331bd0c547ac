#pragma once
// The streak banner over the table: "连击" in one of four styles (growing
// with the streak) and the streak's number, held for 80 frames, then fading
// out while it rises 2 pixels a frame. Frame-tick driven; it adds its old and
// new rectangles to the canvas's dirty list as it changes.
#include <array>
#include <cstdint>
#include <string>

#include "client/widgets/XAlphaBitmap.h"
#include "interfaces/ICanvas.h"

class ComboBanner {
 public:
  static constexpr RECT kCreateRect{337, 200, 464, 300};
  static constexpr RECT kShowRect{337, 150, 464, 250};
  static constexpr int32_t kDigitW = 27, kDigitH = 36;
  static constexpr int32_t kHoldTicks = 80;

  // "movie\LianJi\1..4.png" and the digit strip "movie\LianJi\Number.png".
  void Load(const std::string& programDir);
  void SetCanvas(ICanvas* canvas) { canvas_ = canvas; }

  // A streak of count pots (nothing for 0 or less; above 99 shows 99).
  void Show(int count);
  void Hide();
  // One scene frame.
  void Tick();
  void Paint(ICanvas* canvas);

  bool Running() const { return running_; }
  int Count() const { return count_; }
  int Style() const { return style_; }
  int Alpha() const { return alpha_; }
  const RECT& Rect() const { return rect_; }

 private:
  void Invalidate();
  void ApplyAlpha();

  std::array<XAlphaBitmap, 4> styles_;
  XAlphaBitmap digits_;
  ICanvas* canvas_ = nullptr;
  RECT rect_ = kCreateRect;
  int style_ = 0;
  int count_ = 0;
  int alpha_ = 255;
  int ticks_ = 0;
  bool running_ = false;
};
