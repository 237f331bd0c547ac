#pragma once
// A button drawn from a plain picture strip of one to four equal frames laid
// side by side: normal, hover, pressed, disabled. Frames are views into the
// strip, which the owner keeps loaded while the button shows it.
#include <cstdint>

#include "client/widgets/ButtonState.h"
#include "client/widgets/Control.h"

class SkinButton : public Control {
 public:
  SkinButton() = default;
  ~SkinButton() override;

  // Cuts the strip into frames (1-4) and sizes the button to one frame.
  // 0 for a missing strip or a frame count outside 1-4.
  int SetImages(ISurface* strip, int frames);
  uint32_t State() const { return button_.state; }
  ISurface* Frame(int index) const { return index >= 0 && index < 4 ? frames_[index] : nullptr; }

  IButtonListener* listener = nullptr;
  // 0: frames drawn colour-keyed; nonzero: keyed with the frame's opacity.
  int keyedAlpha = 0;

 protected:
  int32_t Draw(ICanvas* canvas) override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;

 private:
  void ReleaseFrames();
  ButtonState button_;
  ISurface* frames_[4] = {};  // normal, hover, pressed, disabled
};
