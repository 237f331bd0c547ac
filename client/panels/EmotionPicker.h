#pragma once
// The small panel from which a player sends an emotion: the emotion pictures
// (the same ones the message history shows) in a grid (columns = ceil(sqrt(n)), rows = floor(sqrt(n)); the
// pictures beyond rows x columns do not show), the one under the mouse
// framed. A click sends the emotion's name as a chat line through onSend and
// hides the panel; the close button or a click elsewhere hides it too.
#include <cstdint>
#include <functional>
#include <string>

#include <vector>

#include "client/panels/EmotionPictures.h"
#include "client/widgets/Control.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/XBitmap.h"

class EmotionPicker : public Control {
 public:
  // Where the picker sits in the window: its bottom-left corner, just above
  // the message bar and over the emotion button, so that it grows upwards
  // over the table and leaves the buttons below the table free. Its size
  // comes from the list. Created with a rectangle of no size at that corner.
  static constexpr POINT kBottomLeft{40, 516};
  static constexpr int32_t kCell = 24;
  static constexpr POINT kGridAt{4, 18};

  // A chat line holds at most this many bytes of an emotion's name
  // ("\name\" in a 32-byte field with its terminator); longer names are
  // not offered. More pictures than any grid shows are not loaded.
  static constexpr size_t kMaxNameBytes = 31;
  static constexpr size_t kMaxEmotions = 400;

  // The pictures offered; they must outlive the picker. Read at Create.
  void SetEmotions(EmotionPictures* pictures) { pictures_ = pictures; }
  size_t Count() const { return entries_.size(); }
  // The chat text of emotion i ("\name.bmp\").
  const std::string& NameAt(size_t i) const { return entries_[i].chatName; }
  // The chat text of the chosen emotion ("\name.bmp\", GBK).
  std::function<void(const std::string&)> onSend;

  // Opens the picker holding the click focus, so that a press anywhere else
  // closes it; or closes it. toggleButton: the button that toggles it (a
  // press there closes the picker, and the click that follows must not open
  // it again).
  void Toggle();
  RECT toggleButton{0, 0, 0, 0};

  int32_t Columns() const { return columns_; }
  int32_t Rows() const { return rows_; }
  int32_t HoverRow() const { return hoverRow_; }
  int32_t HoverColumn() const { return hoverColumn_; }
  SkinButton& CloseButton() { return close_; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  void BuildBackground(int32_t w, int32_t h);
  void RenderGrid();

  SkinButton close_;
  XBitmap closeStrip_, background_, grid_, selection_;
  struct Entry {
    std::string chatName;  // "\file.bmp\", GBK
    ISurface* picture;     // owned by the pictures
  };
  EmotionPictures* pictures_ = nullptr;
  std::vector<Entry> entries_;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t hoverRow_ = -1;
  int32_t hoverColumn_ = -1;
  bool swallowToggle_ = false;
};
