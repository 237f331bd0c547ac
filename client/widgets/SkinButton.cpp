/*
 * Cuts a picture strip into views, fits the control to the first one, and on each paint picks the
 * view that matches the button state which the mouse messages update.
 */
#include "client/widgets/SkinButton.h"

SkinButton::~SkinButton() { ReleaseFrames(); }

void SkinButton::ReleaseFrames() {
  for (ISurface*& f : frames_) {
    if (f) f->Release();
    f = nullptr;
  }
}

int SkinButton::SetImages(ISurface* strip, int frames) {
  ReleaseFrames();
  if (!strip || frames < 1 || frames > 4 || !strip->IsValid()) return 0;
  const int32_t w = strip->GetWidth(), h = strip->GetHeight();
  const int32_t fw = w / frames;
  if (fw <= 0 || h <= 0) return 0;
  // Multiplying before dividing places each start on its true share of the width: an 11-pixel
  // strip in 3 frames gives views at 0, 3 and 7, each 3 wide.
  for (int k = 0; k < frames; ++k) frames_[k] = strip->NewView(k * w / frames, 0, fw, h);
  if (!frames_[0]) return 0;
  const RECT* r = GetRect();
  SetRectResize(RECT{r->left, r->top, r->left + frames_[0]->GetWidth(), r->top + frames_[0]->GetHeight()});
  return 1;
}

int32_t SkinButton::Draw(ICanvas* canvas) {
  ISurface* frame;
  const uint32_t s = button_.state;
  if (!IsEnabled()) frame = frames_[3];
  else if ((s & ButtonState::OVER) && (s & ButtonState::PRESSED)) frame = frames_[2];
  else if (s & ButtonState::OVER) frame = frames_[1];
  else frame = frames_[0];
  // A strip cut into fewer than four leaves the later slots null, so those looks fall back to the
  // first frame.
  if (!frame) frame = frames_[0];
  if (!frame) return 0;
  const RECT r = WindowRect();
  canvas->BlitRect(r.left, r.top, r.right - r.left, r.bottom - r.top, frame, 0, 0,
                   keyedAlpha ? BLIT_KEYED_ALPHA : BLIT_KEYED);
  return 0;
}

int32_t SkinButton::OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) {
  if (*handled) return 0;
  if (button_.Apply(*this, listener, msg, lParam, true)) *handled = 1;
  return 0;
}
