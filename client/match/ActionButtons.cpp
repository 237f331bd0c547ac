/*
 * Builds the match's action buttons from one table and switches them on and off. Create must run
 * first; afterwards an Id indexes table, pictures and buttons alike.
 */
#include "client/match/ActionButtons.h"

namespace {
struct ButtonPlace {
  const char* file;
  int32_t x, y;
};
// Entries must stand in the order of Id. Some share a place, so the caller decides which of them
// is shown.
constexpr ButtonPlace kPlaces[ActionButtons::COUNT] = {
    {"\\image\\theme\\btn_start.png", 330, 520},   {"\\image\\theme\\btn_Exercise.png", 440, 520},
    {"\\image\\theme\\btn_reset.png", 440, 520},   {"\\image\\theme\\btn_ranggan.png", 440, 520},
    {"\\image\\theme\\btn_giveup.png", 330, 520},
};
}  // namespace

void ActionButtons::Create(Control& root, const std::string& dir) {
  for (int i = 0; i < COUNT; ++i) {
    const ButtonPlace& p = kPlaces[i];
    strips_[size_t(i)].LoadPngFile(dir + p.file);
    AlphaSkinButton& b = buttons_[size_t(i)];
    // A missing picture still leaves a clickable button of the usual size.
    b.Create(&root, RECT{p.x, p.y, p.x + 104, p.y + 34});
    b.SetImages(strips_[size_t(i)].GetSurface(), 4);
    b.SetVisible(0);
  }
}

void ActionButtons::Show(Id id, bool show) {
  // Asking for the present state returns early and causes no redraw.
  if (buttons_[id].IsVisible() == show) return;
  buttons_[id].SetVisible(show ? 1 : 0);
  buttons_[id].Invalidate();
}

void ActionButtons::HideAll() {
  for (int i = 0; i < COUNT; ++i) Show(Id(i), false);
}

// Compares addresses, so it is valid only while this object stays where it is.
ActionButtons::Id ActionButtons::Find(uintptr_t control) const {
  for (int i = 0; i < COUNT; ++i)
    if (control == uintptr_t(&buttons_[size_t(i)])) return Id(i);
  return COUNT;
}

void ActionButtons::SetListener(IButtonListener* listener) {
  for (AlphaSkinButton& b : buttons_) b.listener = listener;
}
