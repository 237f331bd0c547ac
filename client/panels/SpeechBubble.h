#pragma once
// A speech bubble over a seat: what a seated player just said, in white 9pt
// text wrapped inside a dialog frame, with game emotion pictures ("\name.bmp\")
// drawn inline (DrawEmotionText). Shown by Show, it hides itself when its
// one-shot window timer runs out (4000 ms); a new text restarts the timer.
//
// Window thread only.
#include <cstdint>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/XBitmap.h"
#include "client/widgets/XAlphaBitmap.h"

class SpeechBubble : public Control {
 public:
  // The two bubbles: the own seat on the left, the other on the right.
  static constexpr RECT kLeftRect{4, 64, 148, 181};
  static constexpr RECT kRightRect{650, 64, 794, 181};
  static constexpr uintptr_t kLeftTimer = 9603;
  static constexpr uintptr_t kRightTimer = 9605;
  static constexpr uint32_t kShowMs = 4000;
  // The text area inside the frame.
  static constexpr RECT kTextInset{10, 9, 14, 14};  // left, top, right, bottom margins

  explicit SpeechBubble(uintptr_t timerId) : timerId_(timerId) {}
  ~SpeechBubble() override;

  // The folder the game emotion pictures are found below ("res\gameemotions"
  // in it).
  void SetProgramDir(std::string dirGbk) { programDir_ = std::move(dirGbk); }
  void Show(const std::string& gbkText);
  const std::string& Text() const { return text_; }
  uintptr_t TimerId() const { return timerId_; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;
  void OnVisibleChanged(int visible) override;

 private:
  void Render();

  uintptr_t timerId_;
  std::string programDir_ = ".";
  XAlphaBitmap frame_;
  XBitmap surface_;
  std::string text_;
  bool timerRunning_ = false;
};
