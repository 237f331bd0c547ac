#pragma once
// The quick-chat popup over the message bar: the fourteen ready phrases in
// rows of 20 pixels below a 20-pixel title. The row under the mouse is
// highlighted; a click on a row hands its phrase to `send` and closes the
// menu; clicking anywhere else (the menu loses the focus) or the button that
// opened it closes it too.
//
// Window thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/XAlphaBitmap.h"

class QuickChatMenu : public Control {
 public:
  static constexpr int kPhraseCount = 14;
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kFirstRowTop = 20;
  static constexpr int32_t kWidth = 300;
  static constexpr int32_t kHeight = kFirstRowTop + kPhraseCount * kRowHeight + 10;
  // Its place: over the message bar, its bottom on the bar's top edge.
  static constexpr RECT kRect{120, 516 - kHeight, 120 + kWidth, 516};

  // The phrase (GBK) of row index 0..13; empty outside.
  static std::string Phrase(int index);

  // Sends a phrase (the game's quick chat: at once, no rate limit).
  std::function<void(const std::string& gbkPhrase)> send;
  // The button that opens the menu (window coordinates): a press there that
  // takes the focus away closes the menu without opening it again.
  RECT toggleButton{0, 0, 0, 0};

  // The message bar's quick-chat button: opens or closes.
  void Toggle();
  void Open();
  void Close() { SetVisible(0); }
  // Row under the mouse, -1 for none.
  int Highlighted() const { return highlighted_; }
  // The row at a point of the menu (local coordinates), -1 outside the rows.
  static int RowAt(int32_t x, int32_t y);

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;
  void OnVisibleChanged(int visible) override;

 private:
  void Render();
  void SetHighlighted(int row);

  XAlphaBitmap frame_;
  TextBitmap text_;
  std::shared_ptr<TextFont> font_;
  int highlighted_ = -1;
  bool swallowToggle_ = false;
};
