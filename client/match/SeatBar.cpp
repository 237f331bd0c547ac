#include "client/match/SeatBar.h"

namespace {
bool Valid(ISurface* s) { return s && s->IsValid(); }
}  // namespace

void SeatBar::Load(const std::string& dir) {
  const std::string theme = dir + "\\image\\theme\\";
  title_.LoadFile(theme + "title.bmp");
  seatBackground_.LoadFile(theme + "seatbkgnd.bmp");
  logo_.LoadFile(theme + "logo.bmp");
  const char* files[BUTTON_COUNT] = {"btn_minimize.bmp", "btn_exit.bmp", "btn_record.bmp", "btn_playrecord.bmp",
                                     "btn_help.bmp"};
  const POINT at[BUTTON_COUNT] = {{743, 2}, {769, 2}, {620, 2}, {660, 2}, {700, 2}};
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    BarButton& b = buttons_[size_t(i)];
    b.strip.LoadFile(theme + files[i]);
    // Sized from the strip's first frame; the two window buttons have fixed places.
    const bool ok = Valid(b.strip.GetSurface());
    const int32_t w = ok ? b.strip.GetWidth() / 4 : 21, h = ok ? b.strip.GetHeight() : 20;
    b.rect = {at[i].x, at[i].y, at[i].x + w, at[i].y + h};
  }
  buttons_[BUTTON_MINIMIZE].rect = {743, 2, 764, 22};
  buttons_[BUTTON_EXIT].rect = {769, 2, 790, 22};
}

void SeatBar::Paint(ICanvas* canvas) {
  if (!canvas || !canvas->IntersectsDirty(&kRect)) return;
  if (Valid(title_.GetSurface())) canvas->Blit(0, 0, title_.GetSurface(), BLIT_KEYED);
  if (ISurface* seats = seatBackground_.GetSurface(); Valid(seats))
    canvas->Blit((800 - seats->GetWidth()) / 2, 23, seats, BLIT_COPY);
  if (Valid(logo_.GetSurface())) canvas->Blit(12, 1, logo_.GetSurface(), BLIT_KEYED);
  for (BarButton& b : buttons_) {
    ISurface* strip = b.strip.GetSurface();
    if (!Valid(strip)) continue;
    const int32_t fw = strip->GetWidth() / 4;
    const int frame = b.pressed ? 2 : b.hover ? 1 : 0;
    canvas->BlitRect(b.rect.left, b.rect.top, fw, strip->GetHeight(), strip, fw * frame, 0, BLIT_KEYED);
  }
}

int SeatBar::ButtonAt(int x, int y) const {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    const RECT& r = buttons_[size_t(i)].rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void SeatBar::OnMouseMove(int x, int y) {
  const int over = ButtonAt(x, y);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    BarButton& b = buttons_[size_t(i)];
    if (b.hover != (i == over)) {
      b.hover = i == over;
      Invalidate(b.rect);
    }
  }
}

bool SeatBar::OnButtonDown(int x, int y) {
  const int i = ButtonAt(x, y);
  if (i < 0) return false;
  buttons_[size_t(i)].pressed = true;
  Invalidate(buttons_[size_t(i)].rect);
  return true;
}

bool SeatBar::OnButtonUp(int x, int y) {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    BarButton& b = buttons_[size_t(i)];
    if (!b.pressed) continue;
    b.pressed = false;
    Invalidate(b.rect);
    if (ButtonAt(x, y) == i && onClick) onClick(Button(i));
    return true;
  }
  return false;
}
