#pragma once
// A button drawn from a picture strip with straight per-pixel alpha (usually
// a PNG of four frames: normal, hover, pressed, disabled). The strip is the
// owner's; the button only points at it. Only a press inside is consumed:
// the release, hover and leave reach the panel too.
#include <cstdint>

#include "client/widgets/ButtonState.h"
#include "client/widgets/Control.h"

class AlphaSkinButton : public Control {
 public:
  // Points at the strip and sizes the button to one frame. Returns 1.
  int SetImages(IAlphaSurface* strip, int frames);
  uint32_t State() const { return button_.state; }
  // Left column of the strip that the current look is drawn from.
  int32_t SourceX();

  IButtonListener* listener = nullptr;
  // 0: straight per-pixel alpha; nonzero: the strip's param scales the
  // opacity (fades).
  int keyedAlpha = 0;

 protected:
  int32_t Draw(ICanvas* canvas) override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;

 private:
  ButtonState button_;
  IAlphaSurface* strip_ = nullptr;
  int32_t frames_ = 0;
};
