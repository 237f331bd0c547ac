#pragma once
// A speech bubble by a seat: what a seated player just said, one row of white
// 9pt text with game emotion pictures ("\name.bmp\") drawn inline
// (DrawEmotionText), on a dark plate sized to its text. It stands on the
// table's top rail under the speaker's side of the top bar, so it covers no
// ball or pocket; a line too long for the rail ends with an ellipsis (the
// message history keeps it whole). Shown by Show, it holds for kShowMs
// (its one-shot window timer, restarted by a new text), then fades out over
// kFadeMs in kFadeStepMs steps of the same timer.
//
// Window thread only.
#include <cstdint>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

class SpeechBubble : public Control {
 public:
  // The room each bubble may take: the top rail between a corner pocket and
  // the middle one, the own seat's on the left, the other's on the right. A
  // left bubble grows from the left edge, a right one from the right edge.
  static constexpr RECT kLeftRect{56, 80, 376, 105};
  static constexpr RECT kRightRect{424, 80, 744, 105};
  static constexpr uintptr_t kLeftTimer = 9603;
  static constexpr uintptr_t kRightTimer = 9605;
  static constexpr uint32_t kShowMs = 4000;
  static constexpr uint32_t kFadeMs = 400;
  static constexpr uint32_t kFadeStepMs = 40;
  static constexpr int32_t kPadX = 6;       // text from the plate's sides
  static constexpr int32_t kEmotionSide = 22;  // the game emotion pictures

  explicit SpeechBubble(uintptr_t timerId) : timerId_(timerId) {}
  ~SpeechBubble() override;

  // The folder the game emotion pictures are found below ("res\gameemotions"
  // in it).
  void SetProgramDir(std::string dirGbk) { programDir_ = std::move(dirGbk); }
  void Show(const std::string& gbkText);
  const std::string& Text() const { return text_; }
  uintptr_t TimerId() const { return timerId_; }
  int Opacity() const { return opacity_; }
  // The width the text needs on one row (words and pictures), uncut.
  static int32_t TextWidth(const std::string& gbkText);
  // The text cut to fit maxWidth on one row, ending in "..." when cut.
  static std::string FitOneRow(const std::string& gbkText, int32_t maxWidth);
  // What the bubble shows (the text, or its start when cut).
  const std::string& Shown() const { return shown_; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;
  void OnVisibleChanged(int visible) override;

 private:
  void Render(int32_t width);
  void StopTimer();

  uintptr_t timerId_;
  std::string programDir_ = ".";
  RECT room_{0, 0, 0, 0};   // the rectangle created with
  bool growsLeft_ = false;  // anchored at the room's right edge
  XAlphaBitmap plate_;      // plate, edge and text, faded as one
  XBitmap text_surface_;
  std::string text_;
  std::string shown_;
  int opacity_ = 255;
  bool fading_ = false;
  bool timerRunning_ = false;
};
