#pragma once
// The start panel, shown over the practice table when the client starts
// without a table to join: practice, a game against the computer at one of
// four named levels, hosting a table, joining one, and the recordings. The
// panel only says what the player chose; the shell acts on it.
//
// Window thread only.
#include <array>
#include <cstdint>
#include <functional>

#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

class StartPanel : public MovablePanel {
 public:
  enum Choice { kPractice, kComputer, kHost, kJoin, kReplays, kChoiceCount };
  static constexpr int kSkillCount = 4;

  // The computer player's --skill for each named level (入门, 业余, 高手, 大师).
  static int SkillLevel(int index);

  std::function<void(Choice)> onChoice;

  // The named level chosen (0..3); a click on a level button changes it.
  int SkillIndex() const { return skill_; }
  void SetSkillIndex(int index);

  // Shows the panel centred on its parent, or hides it.
  void Show(bool show);

  AlphaSkinButton& ChoiceButton(Choice c) { return choices_[size_t(c)]; }
  SkinButton& SkillButton(int i) { return skills_[size_t(i)]; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  UiImage background_;
  std::array<XAlphaBitmap, kChoiceCount> choiceStrips_;
  std::array<AlphaSkinButton, kChoiceCount> choices_;
  std::array<XBitmap, kSkillCount> skillStrips_;
  std::array<SkinButton, kSkillCount> skills_;
  int skill_ = 2;
};
