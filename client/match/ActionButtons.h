#pragma once
// The five action buttons below the table: start and give up at (330, 520),
// practice, reset and concede shot at (440, 520) (the give-up button moves to
// (440, 520) when the concede button is not shown). Kit buttons with
// four-frame picture strips, children of the scene's control root; a click
// arrives as WM_CONTROL_CLICKED with the button as wParam. All start hidden.
#include <array>
#include <cstdint>
#include <string>

#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/XAlphaBitmap.h"

class ActionButtons {
 public:
  enum Id { START, PRACTICE, RESET, CONCEDE, GIVE_UP, COUNT };

  // Loads the strips below programDir and adds the buttons to root.
  void Create(Control& root, const std::string& programDir);
  void Show(Id id, bool show);
  bool Shown(Id id) const { return buttons_[id].IsVisible(); }
  void HideAll();
  void MoveTo(Id id, int32_t x, int32_t y) { buttons_[id].MoveTo(POINT{x, y}); }
  AlphaSkinButton& Button(Id id) { return buttons_[id]; }
  // The button a click came from, or COUNT when it is none of these.
  Id Find(uintptr_t control) const;
  void SetListener(IButtonListener* listener);
  // Takes the buttons out of the tree (before the root goes).
  void Leave() {
    for (AlphaSkinButton& b : buttons_) b.Reset();
  }

 private:
  std::array<XAlphaBitmap, COUNT> strips_;
  std::array<AlphaSkinButton, COUNT> buttons_;
};
