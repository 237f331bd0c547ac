/*
 * Collects an address, a port and a name, and hands them to onConfirm as typed, with no checks of
 * its own. An empty answer closes the dialog; any other text goes to SetError, which paints it on
 * a small bitmap that Draw lays over the background. Show fills the boxes and clears the last
 * error each time the dialog opens.
 */
#include "client/panels/JoinDialog.h"

#include "client/panels/StartLayout.h"
#include "interfaces/CanvasModes.h"
#include "interfaces/ICanvas.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};
constexpr int kButtonsTop = 172;
constexpr int kErrorTop = 146;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kSelection = 0x3A7F;
}  // namespace

int JoinDialog::OnCreate() {
  background_.Load("image\\theme\\joinbk.png");
  const RECT* r = GetRect();
  SetRectResize(RECT{r->left, r->top, r->left + kJoinDialogWidth, r->top + kJoinDialogHeight});
  font_ = TextFont::CreatePoint(90, GbkText("宋体"));
  // The Field values double as row numbers, so reordering the enum would also move the boxes on
  // screen, away from the background picture's rows.
  for (int i = 0; i < kFieldCount; ++i) {
    CMyEdit& box = boxes_[size_t(i)];
    const int top = kDialogFieldTop + i * kDialogFieldStep;
    box.Create(this, RECT{kDialogFieldLeft, top, kDialogFieldLeft + kDialogFieldWidth, top + kDialogFieldHeight});
    box.SetColours(kWhite, COLOUR_KEY, kSelection);
  }
  okStrip_.LoadPngFile("image\\theme\\btn_OK.png");
  cancelStrip_.LoadPngFile("image\\theme\\btn_Cancel.png");
  ok_.Create(this, RECT{80, kButtonsTop, 160, kButtonsTop + 30});
  ok_.SetImages(okStrip_.GetSurface(), 4);
  cancel_.Create(this, RECT{180, kButtonsTop, 260, kButtonsTop + 30});
  cancel_.SetImages(cancelStrip_.GetSurface(), 4);
  errorText_.Create(&g_reference, kJoinDialogWidth - 40, 16);
  errorText_.dc.SelectFont(font_);
  errorText_.dc.SetBkMode(TEXT_TRANSPARENT);
  errorText_.dc.SetTextColor(TextRgb(255, 110, 90));
  // Fills the new bitmap with the key colour; it must follow the bitmap's creation, or SetError
  // would return before painting.
  SetError({});
  return 1;
}

// The three texts are used only when showing; hiding leaves the boxes as typed.
void JoinDialog::Show(bool show, const std::string& host, const std::string& port, const std::string& name) {
  if (show) {
    boxes_[kAddress].SetText(host);
    boxes_[kPort].SetText(port);
    boxes_[kName].SetText(name);
    SetError({});
  }
  SetVisible(show ? 1 : 0);
  if (show && Parent()) {
    const RECT p = Parent()->GetLocalRect();
    // Centred across the parent, but vertically in the fixed band from y = 80 to 520.
    MoveTo(POINT{(p.right - kJoinDialogWidth) / 2, 80 + (440 - kJoinDialogHeight) / 2});
    boxes_[kAddress].Focus();
  }
  Invalidate();
}

void JoinDialog::SetError(const std::string& gbk) {
  // Stored before the bitmap check, so Error() answers correctly even if the bitmap could not be
  // made.
  error_ = gbk;
  if (!errorText_.IsValid()) return;
  // Clears the previous message first, otherwise a shorter one would be drawn over its remains.
  errorText_.FillColour(COLOUR_KEY);
  if (!gbk.empty()) {
    const RECT area{0, 0, errorText_.Width(), errorText_.Height()};
    errorText_.DrawWrapped(gbk.c_str(), int32_t(gbk.size()), &area, 0, 0);
  }
  Invalidate();
}

int32_t JoinDialog::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  if (msg == WM_CONTROL_CLICKED) {
    if (wParam == uintptr_t(&ok_)) {
      *handled = 1;
      const std::string why = onConfirm ? onConfirm(boxes_[kAddress].GetText(), boxes_[kPort].GetText(),
                                                    boxes_[kName].GetText())
                                        : std::string();
      // After a refusal the dialog stays open with its boxes untouched, so the user can correct
      // one value.
      if (why.empty()) Show(false);
      else SetError(why);
      return 0;
    }
    if (wParam == uintptr_t(&cancel_)) {
      *handled = 1;
      // Hidden before onCancel runs, so the callback may open this dialog again.
      Show(false);
      if (onCancel) onCancel();
      return 0;
    }
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

int32_t JoinDialog::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  background_.Draw(canvas, w.left, w.top, 0);
  if (ISurface* s = errorText_.GetSurface(); s && !error_.empty()) canvas->Blit(w.left + 24, w.top + kErrorTop, s, BLIT_KEYED);
  return 0;
}
