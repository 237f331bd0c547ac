#pragma once
// A short line of text on the table: a refused action ("place the cue ball
// in the D"), a time-out warning, the last seconds of the own turn, the
// practice break. It stands on a dark plate in the half of the table the cue
// ball is not in, so it never hides the ball the player is about to play,
// and it keeps its full contrast for its whole life, then is gone at once.
// Driven by the frame tick; never takes the mouse.
#include <cstdint>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/TextBitmap.h"
#include "interfaces/DeviceContext.h"

class TableNotice : public Control {
 public:
  static constexpr uint32_t kShortMs = 2500;  // a refused action, a break
  static constexpr uint32_t kWarningMs = 5000;  // a time-out warning
  static constexpr int32_t kHeight = 28;
  static constexpr int32_t kMargin = 24;  // from the cushion line
  // Text colours (COLORREF): plain notices, warnings.
  static constexpr uint32_t kPlain = 0x00FFFFFF;
  static constexpr uint32_t kWarning = 0x0000D7FF;  // amber
  static constexpr uint32_t kUrgent = 0x004040FF;   // red

  TableNotice() { SetControlEnabled(0); }
  // Adds the notice (hidden) to root; text is drawn against textReference.
  void Create(Control& root, const DeviceContext* textReference);
  // Shows gbkText from now for forMs, replacing what was shown; cueBallY is
  // the cue ball's table y (0 top cushion .. 384 bottom cushion), whose half
  // of the table the notice keeps out of.
  void Show(const std::string& gbkText, uint32_t colour, uint32_t now, uint32_t forMs, int32_t cueBallY);
  void Tick(uint32_t now);
  void Hide();
  bool Showing() const { return showing_; }
  const std::string& Text() const { return text_; }
  uint32_t Colour() const { return colour_; }

 protected:
  int32_t Draw(ICanvas* canvas) override;

 private:
  const DeviceContext* textReference_ = nullptr;
  TextBitmap bitmap_;
  std::string text_;
  uint32_t colour_ = kPlain;
  int32_t textWidth_ = 0, textHeight_ = 0;
  uint32_t until_ = 0;
  bool showing_ = false;
};
