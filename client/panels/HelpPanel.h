#pragma once
// The help panel: fourteen questions on the left, the selected question's
// answer on the right, a close button and the "do not show at start" box.
// The panel is sized from its picture and centred in its parent each time it
// is shown; it opens with the first question selected.
//
// Window thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XBitmap.h"

class HelpPanel : public MovablePanel {
 public:
  // The answer's box, the check box and where its tick is drawn (panel
  // coordinates).
  static constexpr RECT kAnswerBox{230, 42, 622, 330};
  static constexpr RECT kCheckBox{263, 349, 276, 361};
  static constexpr POINT kTickAt{263, 347};
  static constexpr POINT kCloseAt{528, 345};

  // The "show the help when a table is joined" setting (the tick is drawn
  // while it is off); either may be left unset.
  std::function<bool()> showAtStart;
  std::function<void(bool)> setShowAtStart;

  // Shows the panel centred, or hides it (the top bar's help button).
  void Toggle();
  int Selected() const { return selected_; }
  int Hovered() const { return hovered_; }
  const RECT& QuestionRect(int i) const { return questions_[size_t(i)]; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;
  void OnVisibleChanged(int visible) override;

 private:
  void Render();
  int QuestionAt(int32_t x, int32_t y) const;
  bool ShowAtStart() const { return !showAtStart || showAtStart(); }

  UiImage background_;
  XBitmap closeStrip_;
  XBitmap tick_;
  SkinButton close_;
  TextBitmap text_;
  std::shared_ptr<TextFont> font_;
  std::array<RECT, 14> questions_{};
  int selected_ = 0;
  int hovered_ = -1;
};
