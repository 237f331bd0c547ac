#pragma once
// The one-line edit box of the chat line, drawn by the control itself.
//
// Typed text arrives as GBK WM_CHAR bytes (a two-byte character as two
// messages); an input method's composition is shown underlined at the caret
// until it is committed. The caret blinks on a window timer; the text is
// selected with Shift and the arrow, Home and End keys or by dragging the
// mouse; Backspace and Delete remove whole characters; Ctrl+A, C, X and V
// select all, copy, cut and paste through the system clipboard. The text
// never exceeds 1024 bytes. Enter posts WM_SEND_CHAT_LINE (5737) to the
// tree's window and inserts nothing; Escape does nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "client/widgets/Control.h"
#include "client/widgets/EditText.h"
#include "client/widgets/TextBitmap.h"
#include "platform/TextFont.h"

class CMyEdit : public Control {
 public:
  // The window timer of the caret blink, and its half period.
  static constexpr uintptr_t kCaretTimerId = 6523;
  static constexpr uint32_t kCaretBlinkMs = 530;
  // After this long without a key or a click the caret stops blinking and
  // stays shown, as desktop text boxes do: an idle window draws nothing.
  static constexpr uint32_t kCaretRestAfterMs = 10000;
  // Gap between the box's left edge and the text.
  static constexpr int32_t kPaddingX = 2;

  CMyEdit();
  ~CMyEdit() override;

  // The text (GBK) and its replacement; the caret goes to the end.
  const std::string& GetText() const { return text_.Text(); }
  void SetText(std::string_view gbk);
  void Clear() { SetText({}); }
  // Up to maxBytes - 1 bytes of the text into buffer, zero-terminated, never
  // half a character; returns the bytes copied.
  size_t GetText(char* buffer, size_t maxBytes) const;
  const EditText& Model() const { return text_; }

  // Takes the keyboard focus (the caret shows and text input starts), or
  // gives it up.
  void Focus();
  void Blur();
  bool HasFocus();
  bool CaretShown() const { return caretOn_; }

  // The text font ("宋体" 10 points unless set).
  void SetFont(std::shared_ptr<TextFont> font);
  // Width in pixels of a run of GBK text; the font's advances unless set.
  using Measure = std::function<int32_t(std::string_view gbk)>;
  void SetMeasure(Measure measure) { measure_ = std::move(measure); }
  // Text, background (COLOUR_KEY: none, the panel beneath shows) and
  // selection colours, RGB 565. Selected text is drawn in white.
  void SetColours(uint16_t text, uint16_t background, uint16_t selection);
  // Left edge of the visible text, in text pixels (the box scrolls sideways
  // to keep the caret in view).
  int32_t ScrollX() const { return scrollX_; }
  // The byte position nearest to a point at local x.
  size_t PositionAt(int32_t localX);

 protected:
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;
  void OnVisibleChanged(int visible) override;

 private:
  bool OnKey(uintptr_t key);
  void OnChar(uint8_t byte);
  void Copy();
  void Paste();
  // After every change: keep the caret in view, restart the blink, tell the
  // input method where the caret is, and redraw.
  void Changed();
  int32_t CaretX();  // local x of the caret
  int32_t Width(std::string_view gbk) { return measure_ ? measure_(gbk) : 0; }
  void StartBlink();
  void StopBlink();

  EditText text_;
  Measure measure_;
  TextBitmap strip_;  // the visible text, drawn keyed onto the canvas
  uint8_t pendingLead_ = 0;    // first byte of a two-byte character being typed
  bool selecting_ = false;     // the left button is down in the box
  bool caretOn_ = false;       // the caret is drawn in this blink phase
  bool blinking_ = false;      // the blink timer runs
  uint32_t blinkPhases_ = 0;   // phases since the blink (re)started
  int32_t scrollX_ = 0;
  uint16_t textColour_ = 0x0000;
  uint16_t backColour_ = 0xFFFF;
  uint16_t selectionColour_ = 0x3A7F;
};
