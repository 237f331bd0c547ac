/*
 * Lets the user type a port and shows the links a friend could use for it, with a message line
 * below them. The typed text is the source of everything shown: TypedPort parses it, Render turns
 * it into lines_ and paints those on the text layer, and Draw blits that layer over the
 * background. Show and SetError both go through Render, as does the copy button, which is how the
 * links catch up with a changed port.
 */
#include "client/panels/HostDialog.h"

#include "client/panels/StartLayout.h"
#include "interfaces/CanvasModes.h"
#include "interfaces/ICanvas.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};
constexpr int kButtonsTop = 252;
// The address box drawn into the picture, and the text inside it.
constexpr int kTextLeft = 26;
constexpr int kTextTop = kDialogFieldTop + kDialogFieldStep + 24;
constexpr int kTextWidth = kHostDialogWidth - 52;
constexpr int kTextHeight = 88;
constexpr int kCopyLeft = 170;
constexpr uint16_t kWhite = 0xFFFF;
constexpr uint16_t kSelection = 0x3A7F;
}  // namespace

// Each strip is loaded before its button is given the surface. No text is painted here; the first
// Render, from Show or SetError, fills the layer.
int HostDialog::OnCreate() {
  background_.Load("image\\theme\\hostbk.png");
  const RECT* r = GetRect();
  SetRectResize(RECT{r->left, r->top, r->left + kHostDialogWidth, r->top + kHostDialogHeight});
  font_ = TextFont::CreatePoint(90, GbkText("宋体"));
  port_.Create(this, RECT{kDialogFieldLeft, kDialogFieldTop, kDialogFieldLeft + 74, kDialogFieldTop + kDialogFieldHeight});
  port_.SetColours(kWhite, COLOUR_KEY, kSelection);
  copyStrip_.LoadFile("image\\theme\\btn_copylink.bmp");
  copyButton_.Create(this, RECT{kCopyLeft, kDialogFieldTop - 1, kCopyLeft + 72, kDialogFieldTop + 19});
  copyButton_.SetImages(copyStrip_.GetSurface(), 4);
  okStrip_.LoadPngFile("image\\theme\\btn_OK.png");
  cancelStrip_.LoadPngFile("image\\theme\\btn_Cancel.png");
  ok_.Create(this, RECT{120, kButtonsTop, 200, kButtonsTop + 30});
  ok_.SetImages(okStrip_.GetSurface(), 4);
  cancel_.Create(this, RECT{220, kButtonsTop, 300, kButtonsTop + 30});
  cancel_.SetImages(cancelStrip_.GetSurface(), 4);
  text_.Create(&g_reference, kTextWidth, kTextHeight);
  text_.dc.SelectFont(font_);
  text_.dc.SetBkMode(TEXT_TRANSPARENT);
  return 1;
}

// Zero stands for "no usable port". Five characters at most keep the sum at or below 99999, so it
// cannot overflow; "08080" gives 8080, while "70000" and "80a" give 0.
uint16_t HostDialog::TypedPort() const {
  const std::string& t = port_.GetText();
  if (t.empty() || t.size() > 5) return 0;
  long v = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= 65535 ? uint16_t(v) : 0;
}

void HostDialog::Render() {
  // lines_ is rebuilt in full before the bitmap is checked, so Lines() is right even when there is
  // nothing to paint on.
  lines_.clear();
  const uint16_t port = TypedPort();
  const std::vector<std::string> links = port && linksFor ? linksFor(port) : std::vector<std::string>{};
  if (!port) lines_.push_back(GbkText("请填写端口（1024 到 65535）"));
  else if (links.empty()) lines_.push_back(GbkText("本机没有可供他人连接的网络地址"));
  for (const std::string& link : links) lines_.push_back(link);
  // The note must be added last, since the paint loop below picks its colour by position.
  if (!note_.empty()) lines_.push_back(note_);
  if (!text_.IsValid()) return;
  text_.FillColour(COLOUR_KEY);
  int32_t y = 0;
  // Rows start at 0, 16, 32, 48 and 64; a sixth at 80 would need 94 of the 88 pixels, so five
  // lines at most are painted.
  for (size_t i = 0; i < lines_.size() && y + 14 <= kTextHeight; ++i) {
    const bool note = !note_.empty() && i + 1 == lines_.size();
    text_.dc.SetTextColor(note ? TextRgb(255, 204, 0) : TextRgb(255, 255, 255));
    // A long link is cut at the box's edge; the copied link is whole.
    text_.dc.TextOut(0, y, lines_[i].c_str(), int32_t(lines_[i].size()));
    y += 16;
  }
  Invalidate();
}

void HostDialog::Show(bool show, const std::string& port) {
  if (show) {
    // The port goes into the box before Render, which reads it back from there. When hiding, the
    // port argument is ignored and the typed text stays.
    port_.SetText(port);
    note_.clear();
    Render();
  }
  SetVisible(show ? 1 : 0);
  if (show && Parent()) {
    const RECT p = Parent()->GetLocalRect();
    // Vertically the dialog is centred in a band 440 pixels high that starts at y = 80, whatever
    // the parent's height.
    MoveTo(POINT{(p.right - kHostDialogWidth) / 2, 80 + (440 - kHostDialogHeight) / 2});
    port_.Focus();
  }
  Invalidate();
}

// Replaces the note, and an empty text removes it. The copy button reports success through here
// too.
void HostDialog::SetError(const std::string& gbk) {
  note_ = gbk;
  Render();
}

int32_t HostDialog::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  if (msg == WM_CONTROL_CLICKED) {
    if (wParam == uintptr_t(&copyButton_)) {
      *handled = 1;
      // The old note goes first, so an earlier refusal does not linger when there is no link to
      // copy.
      note_.clear();
      Render();  // the links for the port typed now
      const uint16_t port = TypedPort();
      // The links are asked for again because lines_ also holds messages, and its first line need
      // not be a link.
      const std::vector<std::string> links = port && linksFor ? linksFor(port) : std::vector<std::string>{};
      if (!links.empty() && copy) SetError(GbkText(copy(links.front()) ? "已复制第一个链接" : "无法复制到剪贴板"));
      return 0;
    }
    if (wParam == uintptr_t(&ok_)) {
      *handled = 1;
      // The raw text is handed over, not TypedPort's result, so judging it is up to the callback.
      // With no callback the answer is empty and the dialog just closes.
      const std::string why = onConfirm ? onConfirm(port_.GetText()) : std::string();
      if (why.empty()) Show(false);
      else SetError(why);
      return 0;
    }
    if (wParam == uintptr_t(&cancel_)) {
      *handled = 1;
      // Hidden before the callback runs, so a callback that shows the dialog again is not undone.
      Show(false);
      if (onCancel) onCancel();
      return 0;
    }
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

int32_t HostDialog::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  background_.Draw(canvas, w.left, w.top, 0);
  if (ISurface* s = text_.GetSurface()) canvas->Blit(w.left + kTextLeft, w.top + kTextTop, s, BLIT_KEYED);
  return 0;
}
