#pragma once
// A line or block of text in a control of its own (the hints of the message
// history's buttons): up to 255 characters in one colour and font, drawn on
// its own surface and copied keyed, optionally over a background colour.
#include <cstdint>
#include <memory>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/GdiBitmap.h"
#include "platform/TextFont.h"

class TextLabel : public Control {
 public:
  static constexpr size_t kMaxText = 255;
  static constexpr uint32_t kNoBackground = 0xFF00FF;
  // Layout flags.
  static constexpr uint32_t RIGHT = 0x04;
  static constexpr uint32_t BOTTOM = 0x08;
  static constexpr uint32_t CENTRED = 0x10;
  static constexpr uint32_t ONE_LINE = 0x20;  // one line, vertically centred

  // Copies at most 255 bytes (never half a character), renders, invalidates.
  void SetText(const std::string& gbkText);
  void SetColour(uint32_t colorref);
  void SetFont(std::shared_ptr<TextFont> font);
  void SetFlags(uint32_t flags);
  void SetBackground(uint32_t colorref);
  const std::string& Text() const { return text_; }
  uint32_t Colour() const { return colour_; }

 protected:
  int32_t Draw(ICanvas* canvas) override;
  void OnRectChanged() override { Render(); }

 private:
  void Render();

  std::string text_;
  uint32_t colour_ = 0;
  uint32_t background_ = kNoBackground;
  uint32_t flags_ = 0;
  std::shared_ptr<TextFont> font_;
  GdiBitmap surface_;
};
