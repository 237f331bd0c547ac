#include "client/panels/SpeechBubble.h"

#include "client/panels/EmotionText.h"
#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

SpeechBubble::~SpeechBubble() {
  if (timerRunning_)
    if (HWND hwnd = GetHwnd()) KillTimer(hwnd, timerId_);
}

int SpeechBubble::OnCreate() {
  const RECT r = GetLocalRect();
  BuildDialogFrame(frame_, r.right, r.bottom);
  surface_.Create(r.right - kTextInset.left - kTextInset.right, r.bottom - kTextInset.top - kTextInset.bottom);
  SetVisible(0);
  return 1;
}

void SpeechBubble::Show(const std::string& gbkText) {
  text_ = gbkText;
  Render();
  SetVisible(1);
  Invalidate();
  if (HWND hwnd = GetHwnd()) {
    // Setting the timer again restarts its 4000 ms.
    SetTimer(hwnd, timerId_, kShowMs);
    timerRunning_ = true;
  }
}

void SpeechBubble::Render() {
  if (!surface_.IsValid()) return;
  const uint16_t key = COLOUR_KEY;
  surface_.FillColour(&key);
  DrawEmotionText(surface_, text_.c_str(), int32_t(text_.size()), nullptr, kWhite, 90, GbkText("宋体"), programDir_);
  Invalidate();
}

int32_t SpeechBubble::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t, int* handled) {
  if (msg == WM_TIMER && wParam == timerId_) {
    SetVisible(0);
    *handled = 1;
  }
  return 0;
}

void SpeechBubble::OnVisibleChanged(int visible) {
  if (visible || !timerRunning_) return;
  timerRunning_ = false;
  if (HWND hwnd = GetHwnd()) KillTimer(hwnd, timerId_);
}

int32_t SpeechBubble::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  if (IAlphaSurface* f = frame_.GetSurface()) DrawAlphaImage(canvas, w.left, w.top, f, 0);
  if (ISurface* s = surface_.GetSurface())
    canvas->Blit(w.left + kTextInset.left, w.top + kTextInset.top, s, BLIT_KEYED);
  return 0;
}
