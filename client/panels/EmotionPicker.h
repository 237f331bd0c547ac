#pragma once
// The small panel from which a player sends an emotion: the pictures of the
// emotion list in a grid (columns = ceil(sqrt(n)), rows = floor(sqrt(n)); the
// pictures beyond rows x columns do not show), the one under the mouse
// framed. A click sends the emotion's name as a chat line through onSend and
// hides the panel; the close button or a click elsewhere hides it too.
#include <cstdint>
#include <functional>
#include <string>

#include "client/panels/EmotionList.h"
#include "client/widgets/Control.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/XBitmap.h"

class EmotionPicker : public Control {
 public:
  // Where the picker sits in the window; its size comes from the list.
  static constexpr POINT kPlace{350, 404};
  static constexpr int32_t kCell = 24;
  static constexpr POINT kGridAt{4, 18};

  // The list shown; it must be loaded before Create and outlive the picker.
  void SetEmotions(const EmotionList* list) { list_ = list; }
  // The chat text of the chosen emotion ("\name.bmp\", GBK).
  std::function<void(const std::string&)> onSend;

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
  const EmotionList* list_ = nullptr;
  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t hoverRow_ = -1;
  int32_t hoverColumn_ = -1;
};
