#pragma once
// A horizontal slider (the volume settings) built from five pictures: the
// groove, a thumb, and the left cap, centre piece and right cap of the filled
// part. The filled bar is composed into a surface of its own whenever the
// range or the position changes, so painting is three blits.
#include <cstdint>

#include "client/widgets/Control.h"
#include "client/widgets/ISliderListener.h"
#include "client/widgets/XBitmap.h"

class SkinSlider : public Control {
 public:
  // false (nothing changes) when min >= max; the position is not clamped.
  bool SetRange(int32_t min, int32_t max);
  // Clamps p into the range, redraws, and tells the listener.
  void SetPos(int32_t p);
  int32_t Pos() const { return pos_; }
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t ThumbX() const { return thumbX_; }
  bool Dragging() const { return dragging_ != 0; }
  ISurface* Bar() const { return bar_.GetSurface(); }

  ISliderListener* listener = nullptr;

 protected:
  // Loads the pictures and sizes the slider to them.
  int OnCreate() override;
  int32_t Draw(ICanvas* canvas) override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;

 private:
  void RebuildBar();
  // The position for a point mx pixels into the bar.
  int32_t PosAt(int32_t mx);

  XBitmap background_, leftCap_, centre_, rightCap_, thumb_, bar_;
  int dragging_ = 0;
  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t pos_ = 0;
  int32_t thumbX_ = 0;  // thumb's offset from the groove's left, in pixels
};
