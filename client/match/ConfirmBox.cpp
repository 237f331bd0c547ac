/*
 * Puts a question to the player and holds the caller until it is answered. Run draws the question
 * into a bitmap, shows the box and pumps the window's queue; OnClicked or Leave, called while that
 * loop runs, sets answer_, which ends the wait. Create must come first, since Run gives Cancel at
 * once when the control has no window.
 */
#include "client/match/ConfirmBox.h"

#include <memory>

#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/ICanvas.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/TextFont.h"
#include "platform/Window.h"

namespace {
// Packed as 5-6-5 bits: red 24 >> 3 = 3, green 40 >> 2 = 10 and blue 56 >> 3 = 7 give 0x1947.
constexpr uint16_t kPanelColour = uint16_t(((24 >> 3) << 11) | ((40 >> 2) << 5) | (56 >> 3));
constexpr uint16_t kEdgeColour = uint16_t(((150 >> 3) << 11) | ((170 >> 2) << 5) | (190 >> 3));
}  // namespace

void ConfirmBox::Create(Control& root, const std::string& dir, const DeviceContext* textReference) {
  textReference_ = textReference;
  Control::Create(&root, kRect);
  mark_.LoadPngFile(dir + "\\image\\theme\\Questionmask.png");
  okStrip_.LoadPngFile(dir + "\\image\\theme\\btn_OK.png");
  cancelStrip_.LoadPngFile(dir + "\\image\\theme\\btn_Cancel.png");
  ok_.Create(this, RECT{60, 75, 60 + 80, 75 + 30});
  ok_.SetImages(okStrip_.GetSurface(), 4);
  cancel_.Create(this, RECT{160, 75, 160 + 80, 75 + 30});
  cancel_.SetImages(cancelStrip_.GetSurface(), 4);
  SetVisible(0);
}

int ConfirmBox::Run(const std::string& question) {
  Window* window = WindowFromHandle(GetHwnd());
  if (!window || running_) return IDCANCEL;
  text_.Destroy();
  if (textReference_ && text_.Create(textReference_, 240, 40)) {
    // The keyed blit in Draw skips this colour, so the panel shows through around the letters.
    text_.FillColour(COLOUR_KEY);
    static const std::shared_ptr<TextFont> font = TextFont::CreatePoint(90, GbkText("宋体"));
    text_.dc.SelectFont(font);
    text_.dc.SetTextColor(TextRgb(255, 255, 255));
    text_.dc.SetBkMode(TEXT_TRANSPARENT);
    const RECT area{0, 0, 240, 40};
    text_.DrawWrapped(question.c_str(), int32_t(question.size()), &area, 0, 2);
  }
  running_ = true;
  // 0 stands for no answer yet. It is cleared before onShown runs, so that a button pressed from
  // there still counts.
  answer_ = 0;
  // Modal: above every panel that was made after it.
  if (IControlSite* site = Site()) site->BringToTop(this);
  SetVisible(1);
  Invalidate();
  if (onShown) onShown();
  const bool answered = window->Queue().RunUntil([this] { return answer_ != 0; });
  running_ = false;
  SetVisible(0);
  return answered ? answer_ : IDCANCEL;
}

void ConfirmBox::Leave() {
  // The window goes while the question is up: the waiting loop ends as Cancel.
  if (running_) answer_ = IDCANCEL;
  ok_.Reset();
  cancel_.Reset();
  Reset();
}

bool ConfirmBox::OnClicked(uintptr_t control) {
  // A button is known by its address; on false the answer stays as it was and the click is the
  // caller's to handle.
  if (control == uintptr_t(&ok_)) answer_ = IDOK;
  else if (control == uintptr_t(&cancel_)) answer_ = IDCANCEL;
  else return false;
  return true;
}

int32_t ConfirmBox::Draw(ICanvas* canvas) {
  const RECT r = WindowRect();
  canvas->Fill(kEdgeColour, &r);
  // Filling again two pixels further in leaves a frame of the edge colour.
  const RECT inner{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  canvas->Fill(kPanelColour, &inner);
  if (IAlphaSurface* m = mark_.GetSurface(); m && m->IsValid()) DrawAlphaImage(canvas, r.left + 16, r.top + 20, m, 0);
  if (text_.IsValid()) canvas->BlitRect(r.left + 56, r.top + 20, 240, 40, text_.GetSurface(), 0, 0, BLIT_KEYED);
  return 0;
}
