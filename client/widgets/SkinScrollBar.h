#pragma once
// The vertical scroll bar of the message history: only a thumb, drawn from
// "v_Thumb.bmp" (three columns: normal, hover and pressed looks) and
// stretched to its length by repeating its middle rows. Pressing anywhere on
// the bar centres the thumb there; dragging moves it; the owner hears the
// thumb's place as a fraction (0 top, 1 bottom).
#include <cstdint>
#include <functional>

#include "client/widgets/Control.h"
#include "client/widgets/XBitmap.h"

class SkinScrollBar : public Control {
 public:
  static constexpr int32_t kMinThumb = 12;

  // total lines, lines visible at once, first visible line.
  void SetScrollInfo(int32_t total, int32_t visible, int32_t pos);
  int32_t ThumbTop() const { return thumbTop_; }
  int32_t ThumbLength() const { return thumbLength_; }
  ISurface* Thumb() const { return thumbImage_.GetSurface(); }

  // Gets the thumb's place whenever the mouse moves it.
  std::function<void(float fraction)> owner;

 protected:
  int OnCreate() override;
  int32_t Draw(ICanvas* canvas) override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;

 private:
  void RebuildThumb();
  void DragTo(int32_t localX, int32_t localY);

  XBitmap thumbImage_;   // the thumb at its current length and look
  XBitmap thumbSource_;  // the three looks as loaded
  int32_t thumbTop_ = 0;
  int32_t thumbLength_ = 0;  // 0: no thumb (everything visible)
  int hover_ = 0;
  int pressed_ = 0;
};
