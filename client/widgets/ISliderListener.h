#pragma once
// Told every time a slider's position is set (by the program or by the mouse).
#include <cstdint>

class SkinSlider;

struct ISliderListener {
  virtual void OnSliderPos(SkinSlider* slider, int32_t pos) = 0;

 protected:
  ~ISliderListener() = default;
};
