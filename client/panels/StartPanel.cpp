/*
 * Builds the panel's buttons from the places in StartLayout.h and sorts their clicks into two
 * kinds. A choice button calls onChoice and leaves the panel as it is; a level button only changes
 * skill_, which Draw shows as a mark under that button. The owner reads the level through
 * SkillIndex and turns it into a strength with SkillLevel.
 */
#include "client/panels/StartPanel.h"

#include <string>

#include "client/panels/StartLayout.h"
#include "interfaces/ICanvas.h"
#include "platform/WindowMessages.h"

namespace {
// The mark under the chosen level: the pack's gold, RGB 565.
constexpr uint16_t kMarkColour = uint16_t(((232 >> 3) << 11) | ((184 >> 2) << 5) | (72 >> 3));
}  // namespace

// An index out of range is clamped: -1 gives 2 and 9 gives 10.
int StartPanel::SkillLevel(int index) {
  static constexpr int kLevels[kSkillCount] = {2, 4, 7, 10};
  return kLevels[index < 0 ? 0 : index >= kSkillCount ? kSkillCount - 1 : index];
}

int StartPanel::OnCreate() {
  background_.Load("image\\theme\\startbk.png");
  const RECT* r = GetRect();
  // The creator decides only the top left corner; the size comes from the layout.
  SetRectResize(RECT{r->left, r->top, r->left + kStartPanelWidth, r->top + kStartPanelHeight});
  for (int i = 0; i < kChoiceCount; ++i) {
    choiceStrips_[size_t(i)].LoadPngFile("image\\theme\\btn_choice_" + std::to_string(i) + ".png");
    AlphaSkinButton& b = choices_[size_t(i)];
    const int top = kStartChoiceTops[i];
    // A missing picture still leaves a button that clicks.
    b.Create(this, RECT{kStartChoiceLeft, top, kStartChoiceLeft + kStartChoiceWidth, top + kStartChoiceHeight});
    b.SetImages(choiceStrips_[size_t(i)].GetSurface(), 4);
  }
  for (int i = 0; i < kSkillCount; ++i) {
    skillStrips_[size_t(i)].LoadFile("image\\theme\\btn_skill_" + std::to_string(i) + ".bmp");
    SkinButton& b = skills_[size_t(i)];
    // Lefts are 100, 152, 204 and 256, with 4 pixels between buttons.
    const int left = kStartSkillLeft + i * kStartSkillStep;
    b.Create(this, RECT{left, kStartSkillRowY, left + kStartSkillWidth, kStartSkillRowY + kStartSkillHeight});
    b.SetImages(skillStrips_[size_t(i)].GetSurface(), 4);
  }
  return 1;
}

// Unlike SkillLevel this ignores a bad index, so skill_ stays 0..3.
void StartPanel::SetSkillIndex(int index) {
  if (index < 0 || index >= kSkillCount || index == skill_) return;
  skill_ = index;
  Invalidate();
}

void StartPanel::Show(bool show) {
  SetVisible(show ? 1 : 0);
  if (show && Parent()) {
    // Each showing centres the panel again, wherever it was before: in a parent 800 wide it goes
    // to 240, 144.
    const RECT p = Parent()->GetLocalRect();
    // Centred over the table, above the message bar.
    MoveTo(POINT{(p.right - kStartPanelWidth) / 2, 80 + (440 - kStartPanelHeight) / 2});
  }
  Invalidate();
}

int32_t StartPanel::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  if (msg == WM_CONTROL_CLICKED) {
    for (int i = 0; i < kChoiceCount; ++i) {
      if (wParam == uintptr_t(&choices_[size_t(i)])) {
        *handled = 1;
        // choices_ is in the order of the enum, so the index is the choice: 3 is kJoin.
        if (onChoice) onChoice(Choice(i));
        return 0;
      }
    }
    for (int i = 0; i < kSkillCount; ++i) {
      if (wParam == uintptr_t(&skills_[size_t(i)])) {
        *handled = 1;
        SetSkillIndex(i);
        return 0;
      }
    }
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

int32_t StartPanel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  background_.Draw(canvas, w.left, w.top, 0);
  // For skill_ 2 the button starts at 204, and the mark runs from 208 to 248, 2 pixels below it.
  const int left = w.left + kStartSkillLeft + skill_ * kStartSkillStep;
  const RECT mark{left + 4, w.top + kStartSkillRowY + kStartSkillHeight + 2, left + kStartSkillWidth - 4,
                  w.top + kStartSkillRowY + kStartSkillHeight + 4};
  canvas->Fill(kMarkColour, &mark);
  return 0;
}
